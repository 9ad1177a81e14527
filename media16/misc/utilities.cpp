/*
 * Offers version, file name and global memory services as thin wrappers round the platform calls.
 */
#include "media16/misc/utilities.h"

#include "platform/media/avi_file.h"
#include "platform/system/file.h"
#include "platform/system/global_memory.h"
#include "platform/system/pending_output.h"
#include "platform/system/text.h"

bool IsVideoForWindowsTooOld() {
    constexpr uint32_t kLeastVideoForWindows = 0x010A;
    // The high word holds the major version in its upper byte and the minor in its lower: 1.10
    // gives 0x010A and passes, 1.9 gives 0x0109 and is too old.
    return VideoForWindowsVersion() >> 16 < kLeastVideoForWindows;
}

bool GETBACKUPFILENAME(char* name, size_t size, const char* target) {
    if (CopyToField({name, size}, BackupFileName(target))) return true;
    *name = '\0';
    return false;
}

ResultCode VIO_RENAME(const char* oldName, const char* newName) {
    return CatchNoMemory([&] { return ReplaceFile(oldName, newName) ? kOk : kMsgCannotCreate; });
}

void* GLOBALALLOCPTR(size_t size) {
    return GlobalLock(GlobalAlloc(size));
}

bool GLOBALFREEPTR(const void* pointer) {
    return GlobalFree(GlobalHandle(pointer));
}
