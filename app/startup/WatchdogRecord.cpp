/*
 * Fills the fixed-size restart record from zeroed memory, giving the encoder each path field's own
 * size as its limit.
 */
#include "app/startup/WatchdogRecord.h"

#include "common/TextCodec.h"

WATCHDOG_RESTART_INFO MakeWatchdogRecord(const QString& exePath, const QString& workDir, uint32_t processId) {
    WATCHDOG_RESTART_INFO record{};
    TextCodec::EncodeFixed(exePath, record.exePath, sizeof(record.exePath));
    TextCodec::EncodeFixed(workDir, record.workDir, sizeof(record.workDir));
    record.processId = processId;
    return record;
}
