// The POSIX file layer under other names: the same source is built a second
// time with each fsName defined as realFsName, so the faulty layer can pass
// every call it lets through to the real one.
#pragma once

#include <cstddef>

#include "platform/file_system.h"

int realFsOpenRead(const char* path);
long realFsRead(int fd, void* buffer, std::size_t size);
int realFsCreateNew(const char* path, unsigned mode);
int realFsWriteAll(int fd, const void* data, std::size_t size);
int realFsSync(int fd);
int realFsSetMode(int fd, unsigned mode);
int realFsClose(int fd);
int realFsRename(const char* from, const char* to);
int realFsRemove(const char* path);
int realFsSyncDirectory(const char* directory);
long realFsReadLink(const char* path, char* buffer, std::size_t size);
int realFsInspect(const char* path, FileInfo& info);
