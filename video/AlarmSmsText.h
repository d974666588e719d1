#pragma once

#include "common/SystemTime.h"

#include <QString>

struct ChannelEventSettings;
struct SMS_PHONE_USER;

// The SMS text of an alarm: for each kind in the bits (1 motion, 2 video
// loss, 4 cover, 0x80 << i server input i), in that order, the camera's
// template of the kind with "#4" replaced by the kind's name; then "#1" the
// user's name, "#2" the server name, "#3" the camera name and "#5" the time.
// The replaced values are inserted as they are: a "#n" inside them stays.
namespace AlarmSmsText {
QString Build(int smsBits, const SYSTEMTIME& time, const ChannelEventSettings& settings,
              const SMS_PHONE_USER& user);
// size in: the room of the caller's text including its end; out: the
// text's full length. True with the whole text when it is shorter than the
// room, else false with its first size - 1 characters.
bool CopyOut(const QString& text, QString* out, int* size);
} // namespace AlarmSmsText
