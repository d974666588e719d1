#pragma once

#include "platform/marrowel/Marrowel.h"

#include <QString>

#include <optional>
#include <vector>

class CTermCamera;

// The loop list of one decoding channel without its window: the rows as
// the operator arranged them, each an entry of the decoder's loop and its
// dwell text. The decoder's list changes only through Write, as a whole.
struct DecoderLoopForm {
    static constexpr unsigned kReadFailed = 730;  // "获取循环设置参数失败!"
    static constexpr unsigned kWriteFailed = 731; // "设置循环设置参数失败!"
    static constexpr int kMinDwell = 5;
    static constexpr int kMaxDwell = 1800;

    struct Row {
        DECODER_LOOP_ENTRY entry{};
        QString strDwell;
    };

    // The channel's loop as the decoder holds it; nullopt when its count
    // cannot be read. A failed entry ends the list there.
    static std::optional<DecoderLoopForm> Read(int handle, int channel);
    // The entry for a camera of the tree: "server->camera" (cut to the
    // field), the server's address, port and login, dwell 5.
    static DECODER_LOOP_ENTRY EntryFor(const CTermCamera& camera, int channel);
    // The dwell edit while typing, and when it loses the focus.
    static QString FilterDwell(const QString& text);
    static QString DwellOnLeave(const QString& text);

    void Add(const CTermCamera& camera);
    // Removes the rows (indexes into the list, any order).
    void Remove(std::vector<int> rowIndexes);
    // Moves the row one place; the row it is at afterwards.
    int MoveUp(int row);
    int MoveDown(int row);
    // Deletes the decoder's entries of the channel and writes the rows in
    // order. 0 when all went through, else the text to show; a failed
    // entry does not stop the others. The rows stay as they are.
    unsigned Write(int handle);

    int nChannel = 0;
    std::vector<Row> rows;
};
