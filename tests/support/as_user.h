// Work done as another user than the test's own: CI runs the tests as root,
// where permission bits and link owners stop nothing, so what an ordinary
// user meets is tried in a child process that has given up root.
#pragma once

#include <sys/types.h>

#include <functional>

// The unprivileged user and group that every Debian system has.
constexpr uid_t nobodyUser = 65534;
constexpr gid_t nobodyGroup = 65534;
// Another ordinary user, with no account, to own what neither the test nor
// nobody owns.
constexpr uid_t strangerUser = 65533;

// Whether the test runs as root, and may therefore act as any user.
bool runningAsRoot();

// Runs `body` as `user` (and `group`, with no other groups) in a child
// process and returns its result, 0..99; as the test's own user it runs in
// place.  -1 when it cannot be run (the test is not root, or the child
// could not change its user).
int asUser(uid_t user, gid_t group, const std::function<int()>& body);
