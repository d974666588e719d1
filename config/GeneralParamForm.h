#pragma once

#include "controls/DialogField.h"

#include <QString>
#include <array>
#include <optional>

class CSysParam;

// The general parameters page without its window: the alarm sound of all
// channels and of each of 16 channels, recording file length, format and
// disk-full action, the system log's folder, retention and file size, and
// the video connection buffers. Numbers stay texts until checked.
struct GeneralParamForm {
    enum : int {
        kChannelCombo = 1319, kSoundEdit = 1087, kPackTimeEdit = 1150, kFileTypeCombo = 1178,
        kDeleteOldRadio = 1195, kStopRecordRadio = 1196, kDeleteNewerCheck = 1293, kLogFolderEdit = 1039,
        kLogKeepCombo = 1040, kLogSaveCheck = 1045, kLogSizeEdit = 1094, kBufferEdit = 1092,
        kMp4PlayerEdit = 1043, kAsfPlayerEdit = 1044, kAudioCheck = 1042,
    };
    static constexpr int kSoundEntries = 17; // 0 every channel, 1-16 one channel
    static constexpr int kMaxPath = 255;
    static constexpr int kKeepDays[] = {0, 10, 20, 30};

    static GeneralParamForm Load(const CSysParam& params);
    // The retention combo's index of a number of days: 0, 10, 20, else 30.
    static int KeepIndex(int days);

    // Shows another sound entry; the text in the edit stays with the entry
    // it was typed for.
    void SelectChannel(int entry);
    // A chosen sound file: for one channel that channel's, for "every
    // channel" the common entry and all 16 channels'.
    void ChooseSound(const QString& path);

    std::optional<FIELD_ERROR> Check() const;
    // Checks, then writes everything into params (the typed sound path into
    // the entry shown); params is unchanged on an error. logFolderChanged:
    // LOGPATH is another folder now.
    std::optional<FIELD_ERROR> ApplyTo(CSysParam& params, bool* logFolderChanged = nullptr);

    std::array<QString, kSoundEntries> sounds;
    int shownEntry = 0;
    QString strSound; // the edit
    QString strPackTime;
    int fileType = 0;
    int diskFull = 0;
    bool deleteNewer = false;
    QString strLogFolder;
    int logKeep = 0;
    bool logSave = true;
    QString strLogSize;
    QString strBuffers;
    QString strMp4Player;
    QString strAsfPlayer;
    bool audio = false;
};
