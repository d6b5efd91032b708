/*
 * Finds entries of the bulletinKinds table by word or by kind, turns words into choices, and
 * checks a list of choices for names or kinds that would clash.
 */
#include "report/bulletin_kinds.h"

// `kind` is written only on a match, so a caller's value survives an unknown key.
bool bulletinKindNamed(const std::string& key, BulletinKind& kind) {
  for (const BulletinKindName& entry : bulletinKinds) {
    if (key == entry.key) {
      kind = entry.kind;
      return true;
    }
  }
  return false;
}

const BulletinKindName& bulletinKindName(BulletinKind kind) {
  for (const BulletinKindName& entry : bulletinKinds) {
    if (entry.kind == kind)
      return entry;
  }
  // A kind missing from the table yields the first entry, so the returned reference is valid in
  // any case.
  return bulletinKinds[0];
}

bool readBulletinWord(const std::string& word, BulletinChoice& choice) {
  // Without an equals sign the position is npos and substr takes the whole word. "days=X.ANS"
  // splits into "days" and "X.ANS"; "days=" gives an empty name, which checkBulletinChoices
  // refuses.
  std::size_t equals = word.find('=');
  if (!bulletinKindNamed(word.substr(0, equals), choice.kind))
    return false;
  choice.fileName = equals == std::string::npos ? bulletinKindName(choice.kind).fileName
                                                : word.substr(equals + 1);
  return true;
}

std::vector<BulletinChoice> allBulletins() {
  std::vector<BulletinChoice> choices;
  for (const BulletinKindName& entry : bulletinKinds)
    choices.push_back(BulletinChoice{entry.kind, entry.fileName});
  return choices;
}

namespace {

// A name within the bulletin directory: no path, nothing that names the
// directory itself or its parent.
bool isPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

std::string checkBulletinChoices(const std::vector<BulletinChoice>& choices) {
  for (std::size_t i = 0; i < choices.size(); ++i) {
    const BulletinChoice& choice = choices[i];
    const char* key = bulletinKindName(choice.kind).key;
    if (!isPlainFileName(choice.fileName))
      return std::string("the bulletin ") + key + " needs a plain file name, not \"" +
             choice.fileName + "\"";
    // Comparing with the earlier choices alone covers each pair once.
    for (std::size_t k = 0; k < i; ++k) {
      if (choices[k].kind == choice.kind)
        return std::string("the bulletin ") + key + " is named twice";
      if (choices[k].fileName == choice.fileName)
        return "two bulletins would be written to " + choice.fileName;
    }
  }
  return "";
}
