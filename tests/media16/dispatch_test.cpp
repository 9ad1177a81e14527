// The library's one way in: function numbers without a handler change nothing.
#include <gtest/gtest.h>

#include "include/result_code.h"
#include "platform/system/thunk.h"

MOXAN_EXPORT uint32_t UTPROC(const ThunkSlot* block, uint32_t functionId);

namespace {

TEST(Dispatch, AnswersNumbersWithoutAHandler) {
    const ThunkSlot block[8] = {};
    for (const uint32_t id :
         {11u, 12u, 302u, 401u, 402u, 403u, 404u, 405u, 602u, 999u, 0x0001'0000u, 0x0001'0002u}) {
        EXPECT_EQ(UTPROC(block, id), uint32_t{kMsgNoFunction}) << id;
    }
    // Nothing was opened by them: closing finds the reader closed.
    EXPECT_EQ(UTPROC(block, 2), uint32_t{kMsgVideoNotOpen});
    EXPECT_EQ(UTPROC(block, 5), uint32_t{kMsgAudioNotOpen});
    EXPECT_EQ(UTPROC(block, 9), uint32_t{kMsgWriterNotOpen});
}

}  // namespace
