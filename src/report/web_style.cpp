/*
 * Builds the CSS text of the report's page from one constant string and the rules for ANSI
 * screens, which come from elsewhere. Adjacent literals join with nothing between them, so a rule
 * split over several lines must carry its own spaces and semicolons. Rules take their colours
 * through var(), and the dark block sets the same eight names again; a colour added only to the
 * first block would keep its light value in the dark theme. In .scroll the order of the
 * backgrounds matters, since CSS paints the first on top: the covers must precede the shadows they
 * hide.
 */
#include "report/web_style.h"

#include "report/ansi_screen.h"

namespace {

// The colours are variables, so that the dark theme only gives them anew.
const char pageCss[] =
    ":root{color-scheme:light dark;--bg:#f4f5f7;--fg:#1b1f24;--muted:#57606a;--card:#fff;"
    "--line:#d0d7de;--bar:#1f6feb;--top:#d9480f;--shade:rgba(0,0,0,.22)}\n"
    "@media (prefers-color-scheme:dark){:root{--bg:#0d1117;--fg:#e6edf3;--muted:#9da7b3;"
    "--card:#161b22;--line:#30363d;--bar:#58a6ff;--top:#ff8e3c;--shade:rgba(255,255,255,.3)}}\n"
    "*{box-sizing:border-box}\n"
    "body{margin:0;background:var(--bg);color:var(--fg);"
    "font:16px/1.5 system-ui,-apple-system,\"Segoe UI\",Roboto,\"DejaVu Sans\",sans-serif}\n"
    "header,main,footer{max-width:72rem;margin:0 auto;padding:.5rem 1rem}\n"
    "h1{font-size:1.6rem;margin:.4em 0 .1em}\n"
    "h2{font-size:1.3rem;margin:0;padding:.8rem 0 .4rem;border-bottom:1px solid var(--line)}\n"
    "h3{font-size:1rem;margin:1.2rem 0 .5rem}\n"
    "a{color:var(--bar)}\n"
    "nav a{display:inline-block;margin:0 1rem .3rem 0}\n"
    ".lead{color:var(--muted);margin:0 0 .5rem}\n"
    ".series{background:var(--card);border:1px solid var(--line);border-radius:8px;"
    "padding:0 1rem 1rem;margin:1rem 0}\n"
    ".figures{display:grid;grid-template-columns:repeat(auto-fill,minmax(7.5rem,1fr));"
    "gap:.5rem;margin:0}\n"
    ".figures div{border:1px solid var(--line);border-radius:6px;padding:.3rem .6rem}\n"
    ".figures dt{color:var(--muted);font-size:.85rem}\n"
    ".figures dd{margin:0;font-size:1.4rem;font-variant-numeric:tabular-nums}\n"
    ".figures dd.change{color:var(--muted);font-size:.85rem}\n"
    ".grid{margin-top:1rem;display:grid;grid-template-columns:repeat(auto-fit,minmax(min(21rem,100%"
    "),1fr));"
    "gap:0 1.5rem}\n"
    "figure{margin:0 0 1rem}\n"
    "figcaption{color:var(--muted);font-size:.85rem;margin-bottom:.3rem}\n"
    ".chart{display:block;width:100%;height:auto}\n"
    ".chart .bar{fill:var(--bar)}\n"
    ".chart .top{fill:var(--top)}\n"
    ".chart .label{fill:var(--muted);font-size:11px;text-anchor:middle}\n"
    ".chart .group{fill:var(--fg);font-size:11px;font-weight:600}\n"
    // A table wider than a phone scrolls inside its box, and a shadow at
    // the edge that hides more says so: the cover in the card's colour
    // moves with the table and uncovers the fixed shadow once scrolled.
    ".scroll{overflow-x:auto;background:"
    "linear-gradient(to right,var(--card) 40%,transparent) left/2.5rem 100% no-repeat local,"
    "linear-gradient(to left,var(--card) 40%,transparent) right/2.5rem 100% no-repeat local,"
    "radial-gradient(farthest-side at 0 50%,var(--shade),transparent) left/1rem 100% no-repeat,"
    "radial-gradient(farthest-side at 100% 50%,var(--shade),transparent) right/1rem 100% "
    "no-repeat}\n"
    "table{border-collapse:collapse;width:100%;font-size:.9rem;font-variant-numeric:tabular-nums}\n"
    "th,td{padding:.2rem .5rem;border-bottom:1px solid var(--line);text-align:right;"
    "white-space:nowrap}\n"
    "th{color:var(--muted);font-weight:600}\n"
    "th:first-child,td:first-child{text-align:left;padding-left:0}\n"
    "th.name,td.name{text-align:left}\n"
    "details summary{cursor:pointer;color:var(--bar);margin:.4rem 0}\n"
    ".none{color:var(--muted);font-style:italic}\n"
    ".screen .ansi{margin:0;width:max-content;max-width:100%;"
    "font-size:min(16px,calc((100vw - 5rem)/48.5))}\n"
    "footer{color:var(--muted);font-size:.85rem;padding-bottom:2rem}\n";

}  // namespace

// The ANSI rules come last, so between selectors of equal weight theirs win over the page's. The
// size of .screen .ansi is set in pageCss and follows the window: with a root size of 16px, 5rem
// is 80px, so a 360px window gives (360 - 80) / 48.5, about 5.8px, and from 856px on min() holds
// it at 16px. Each call joins the two parts into a new string that the caller owns.
std::string webPageCss() { return pageCss + ansiScreenCss(); }
