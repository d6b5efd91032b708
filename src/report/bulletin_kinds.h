// The ANSI bulletins kelbro-report can write, by the word that names each on
// the command line and in the report's configuration, with the short DOS
// name its file gets unless the sysop gives another.
#pragma once

#include <string>
#include <vector>

enum class BulletinKind { hours, days, callers, topDays, records, lastCallers };

struct BulletinKindName {
  BulletinKind kind;
  const char* key;       // "hours", as the command line names it
  const char* fileName;  // "HOURS.ANS", an 8.3 name any BBS can show
  const char* title;     // in the band, as a caller reads it
};

inline constexpr BulletinKindName bulletinKinds[] = {
    {BulletinKind::hours, "hours", "HOURS.ANS", "Usage by hour"},
    {BulletinKind::days, "days", "LAST30.ANS", "The last 30 days"},
    {BulletinKind::callers, "callers", "CALLERS.ANS", "Top callers"},
    {BulletinKind::topDays, "topdays", "TOPBBS.ANS", "Top days of the BBS"},
    {BulletinKind::records, "records", "RECORDS.ANS", "Records"},
    {BulletinKind::lastCallers, "lastcallers", "LASTCALL.ANS", "The last callers"},
};

// A bulletin to write, and the name of its file in the bulletin directory.
struct BulletinChoice {
  BulletinKind kind;
  std::string fileName;
};

// The kind that `key` names; false when it names none.
bool bulletinKindNamed(const std::string& key, BulletinKind& kind);

const BulletinKindName& bulletinKindName(BulletinKind kind);

// "hours" or "hours=NAME" as a choice; false for anything else.  The name
// is taken as given: checkBulletinChoices judges it.
bool readBulletinWord(const std::string& word, BulletinChoice& choice);

// Every kind under its own name: what is written when none is chosen.
std::vector<BulletinChoice> allBulletins();

// "" when the choices can be written side by side in one directory, or what
// is wrong: a name that is no plain file name, a kind or a name chosen twice.
std::string checkBulletinChoices(const std::vector<BulletinChoice>& choices);
