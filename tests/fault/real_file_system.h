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
int realFsCreateNew(const char* path, unsigned mode);
int realFsCreateUnnamed(const char* directory, unsigned mode);
int realFsNameUnnamed(int fd, const char* path);
int realFsOpenWrite(const char* path);
int realFsTruncate(int fd);
int realFsWriteAll(int fd, const void* data, std::size_t size);
int realFsSync(int fd);
int realFsSetMode(int fd, unsigned mode);
int realFsKeepOwner(int fd, unsigned owner, unsigned group);
int realFsClose(int fd);
int realFsRename(const char* from, const char* to);
int realFsRemove(const char* path);
int realFsSyncDirectory(const char* directory);
int realFsOpenLock(const char* path, unsigned mode, bool& created);
int realFsTryLock(int fd);
long realFsReadLink(const char* path, char* buffer, std::size_t size);
int realFsInspect(const char* path, FileInfo& info);
int realFsInspectName(const char* path, FileInfo& info);
