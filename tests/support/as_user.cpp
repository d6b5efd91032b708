/*
 * Runs a test body under another user's identity by forking a child that gives up root and hands
 * the body's result back as its exit status.
 */
#include "support/as_user.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

bool runningAsRoot() { return geteuid() == 0; }

int asUser(uid_t user, gid_t group, const std::function<int()>& body) {
  if (user == geteuid() && group == getegid())
    return body();
  if (!runningAsRoot())
    return -1;
  pid_t child = fork();
  if (child < 0)
    return -1;
  if (child == 0) {
    // The user changes last: once setuid has given up root, setgroups and setgid would be refused.
    if (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(user) != 0)
      _exit(100);
    _exit(body());
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) >= 100)
    return -1;
  return WEXITSTATUS(status);
}
