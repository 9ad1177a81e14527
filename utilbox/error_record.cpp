/*
 * Keeps the single last-error record of the library. RecordFailure enters the library's own
 * failures under its module number, QKERRSETERRSTRING enters a caller's under module 0, and
 * QKERRGETERRINFO copies the record out. A new entry overwrites the numbers of the last one, and
 * nothing here clears them.
 */
#include "utilbox/error_record.h"

#include "platform/system/module.h"
#include "platform/system/text.h"
#include "utilbox/utilbox.h"

namespace {

const HINSTANCE kInstance = RegisterModule({});

ErrorInfo lastError;

}  // namespace

void RecordFailure(Operation operation, uint16_t step, ErrorCode code) {
    QKERRSETERRINFO(WordFromHandle(kInstance), static_cast<uint16_t>(operation.category),
                    operation.function, step, static_cast<uint16_t>(code));
}

void QKERRSETERRINFO(uint16_t module, uint16_t category, uint16_t function, uint16_t step,
                     uint16_t code) {
    lastError.module = module;
    lastError.category = category;
    lastError.function = function;
    lastError.step = step;
    lastError.code = code;
}

void QKERRSETERRSTRING(uint16_t category, uint16_t function, uint16_t step, uint16_t code,
                       const char* text) {
    QKERRSETERRINFO(0, category, function, step, code);
    // Without a new text the earlier one stays beside the new numbers.
    if (text) CopyToField(lastError.text, text);
}

void QKERRGETERRINFO(ErrorInfo* info) {
    if (info) *info = lastError;
}

MOXAN_EXPORT int WEP(int /*exitCode*/) {
    return 1;
}
