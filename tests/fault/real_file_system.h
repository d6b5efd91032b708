// The POSIX file layer under other names: the same source is built a second
// time with each fsName defined as realFsName, so the faulty layer can pass
// every call it lets through to the real one.
#pragma once

#include <cstddef>

#include "platform/file_system.h"

int realFsOpenRead(const char* path, Links links);
long realFsRead(int fd, void* buffer, std::size_t size);
long realFsReadAt(int fd, void* buffer, std::size_t size, unsigned long long offset);
int realFsInspectOpen(int fd, FileInfo& info);
std::size_t realFsMapUnit();
const char* realFsMapRead(int fd, unsigned long long offset, std::size_t length, std::size_t slack);
void realFsUnmapRead(const char* data, std::size_t length, std::size_t slack);
int realFsOpenFolder(const char* path);
void realFsCloseFolder(int folder);
int realFsCreateNewIn(int folder, const char* name, unsigned mode);
int realFsCreateUnnamedIn(int folder, unsigned mode);
int realFsNameUnnamedIn(int fd, int folder, const char* name);
int realFsOpenWriteIn(int folder, const char* name);
int realFsInspectNameIn(int folder, const char* name, FileInfo& info);
int realFsRenameIn(int folder, const char* from, const char* to);
int realFsRemoveIn(int folder, const char* name);
int realFsSyncFolder(int folder);
int realFsTruncate(int fd);
int realFsRewind(int fd);
int realFsWriteAll(int fd, const void* data, std::size_t size);
int realFsSync(int fd);
int realFsSetMode(int fd, unsigned mode);
int realFsKeepOwner(int fd, unsigned owner, unsigned group);
int realFsClose(int fd);
int realFsOpenLock(const char* path, unsigned mode, bool& created);
int realFsTryLock(int fd);
long realFsReadLink(const char* path, char* buffer, std::size_t size);
int realFsInspect(const char* path, FileInfo& info);
int realFsInspectName(const char* path, FileInfo& info);
