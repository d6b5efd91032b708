// The walk along a path's folders: links on the way are followed as the
// kernel would follow them, but only when their owner is trusted, and
// each refusal has its own errno.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/file_system.h"
#include "support/as_user.h"
#include "support/scratch_dir.h"

namespace {

// What opening `path` for reading gives: 0, or the errno of the refusal.
int openResult(const std::string& path, Links links = Links::follow) {
  int fd = fsOpenRead(path.c_str(), links);
  if (fd < 0)
    return errno;
  fsClose(fd);
  return 0;
}

TEST(PathWalk, FollowsTrustedLinksOnTheWayAsTheKernelWould) {
  ScratchDir dir;
  mkdir("real", 0755);
  writeFile("real/FILE", "x");
  writeFile("FILE", "y");
  symlink("real", "own");
  symlink((dir.path() + "/real").c_str(), "absolute");
  symlink("own", "chain");
  symlink("loop", "loop");
  symlink("nowhere", "dangling");
  symlink("real/FILE", "last");
  struct Case {
    const char* path;
    Links links;
    int result;
  };
  const Case cases[] = {
      {"own/FILE", Links::follow, 0},
      {"absolute/FILE", Links::follow, 0},
      {"chain/FILE", Links::follow, 0},
      {"./own//FILE", Links::follow, 0},
      // ".." after a link is the parent of where the link leads.
      {"own/../FILE", Links::follow, 0},
      {"loop/FILE", Links::follow, ELOOP},
      {"dangling/FILE", Links::follow, ENOENT},
      {"FILE/FILE", Links::follow, ENOTDIR},
      {"last", Links::follow, 0},
      {"last", Links::refuse, ELOOP},
      {"own/FILE", Links::refuse, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(openResult(c.path, c.links), c.result);
  }
}

TEST(PathWalk, AStrangersLinkIsRefusedWhereverItStands) {
  if (!runningAsRoot())
    GTEST_SKIP() << "links of other owners can be made only as root";
  ScratchDir dir;
  mkdir("real", 0755);
  writeFile("real/FILE", "x");
  symlink("real", "folder");
  symlink("real/FILE", "last");
  symlink("folder", "ownToStrangers");
  lchown("folder", strangerUser, strangerUser);
  lchown("last", strangerUser, strangerUser);
  EXPECT_EQ(openResult("folder/FILE"), untrustedFolderLinkError);
  EXPECT_EQ(openResult("folder/FILE", Links::refuse), untrustedFolderLinkError);
  // A trusted link that leads on to a stranger's is refused all the same.
  EXPECT_EQ(openResult("ownToStrangers/FILE"), untrustedFolderLinkError);
  EXPECT_EQ(openResult("last"), untrustedLinkError);
  FileInfo info;
  EXPECT_EQ(fsInspect("last", info), -1);
  EXPECT_EQ(errno, untrustedLinkError);
  ASSERT_EQ(fsInspectName("last", info), 0);
  EXPECT_EQ(info.kind, FileKind::link);
  EXPECT_FALSE(info.ownerTrusted);
  EXPECT_EQ(fsOpenFolder("folder"), -1);
  EXPECT_EQ(errno, untrustedLinkError);
}

}  // namespace
