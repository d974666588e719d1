/*
 * Moves the general settings between CSysParam and the form. One sound edit serves 17 entries:
 * strSound is the text in the edit, sounds[shownEntry] its stored copy, and SelectChannel,
 * ChooseSound and ApplyTo bring the copy up to date. ApplyTo checks before it writes.
 */
#include "config/GeneralParamForm.h"

#include "model/SysParam.h"

#include <iterator>

GeneralParamForm GeneralParamForm::Load(const CSysParam& params)
{
    GeneralParamForm form;
    form.sounds[0] = params.ALARMSOUNDALL;
    // Entry 0 is the common sound, so channel n sits one place lower in ALARMSOUND: entry 16 reads
    // ALARMSOUND[15].
    for (int channel = 1; channel < kSoundEntries; ++channel)
        form.sounds[size_t(channel)] = params.ALARMSOUND[channel - 1];
    form.strSound = form.sounds[0];
    form.strPackTime = QString::number(params.FILEPACKTIME);
    form.fileType = params.FILETYPE;
    form.diskFull = params.DISKFULL;
    form.deleteNewer = params.DELETENEWFILE != 0;
    form.strLogFolder = params.LOGPATH;
    form.logKeep = KeepIndex(params.LOGSAVETIME);
    form.logSave = params.LOGSAVE != 0;
    form.strLogSize = QString::number(params.LOGSIZE);
    form.strBuffers = QString::number(params.BUFFERCOUNT);
    form.strMp4Player = params.MP4PLAYER;
    form.strAsfPlayer = params.ASFPLAYER;
    form.audio = params.AUDIO != 0;
    return form;
}

int GeneralParamForm::KeepIndex(int days)
{
    // Looks for 0, 10 and 20 alone. 30 and unlisted values such as 15 end at index 3, and ApplyTo
    // then stores 30 days.
    for (int index = 0; index < 3; ++index)
        if (kKeepDays[index] == days)
            return index;
    return 3;
}

void GeneralParamForm::SelectChannel(int entry)
{
    // A combo without a selection reports -1, which must not reach the array.
    if (entry < 0 || entry >= kSoundEntries)
        return;
    // The edit's text is put away before shownEntry moves on; afterwards it would land in the
    // entry being opened.
    sounds[size_t(shownEntry)] = strSound;
    shownEntry = entry;
    strSound = sounds[size_t(entry)];
}

void GeneralParamForm::ChooseSound(const QString& path)
{
    strSound = path;
    sounds[size_t(shownEntry)] = path;
    // Replaces sounds set for single channels too. A path merely typed for entry 0 does not spread
    // like this; it stays in entry 0.
    if (shownEntry == 0)
        sounds.fill(path);
}

std::optional<FIELD_ERROR> GeneralParamForm::Check() const
{
    if (auto error = DialogField::CheckInt(strPackTime, 1, 10000, kPackTimeEdit))
        return error;
    if (auto error = DialogField::CheckLength(strLogFolder, kMaxPath, kLogFolderEdit))
        return error;
    if (auto error = DialogField::CheckInt(strLogSize, 1, 10, kLogSizeEdit))
        return error;
    if (auto error = DialogField::CheckInt(strBuffers, 1, 50, kBufferEdit))
        return error;
    if (auto error = DialogField::CheckLength(strMp4Player, kMaxPath, kMp4PlayerEdit))
        return error;
    return DialogField::CheckLength(strAsfPlayer, kMaxPath, kAsfPlayerEdit);
}

std::optional<FIELD_ERROR> GeneralParamForm::ApplyTo(CSysParam& params, bool* logFolderChanged)
{
    if (auto error = Check())
        return error;
    // Text typed since the last SelectChannel exists in strSound alone and would be lost without
    // this copy.
    sounds[size_t(shownEntry)] = strSound;
    params.ALARMSOUNDALL = sounds[0];
    for (int channel = 1; channel < kSoundEntries; ++channel)
        params.ALARMSOUND[channel - 1] = sounds[size_t(channel)];
    params.FILEPACKTIME = *DialogField::ParseInt(strPackTime);
    params.FILETYPE = fileType;
    params.DISKFULL = diskFull;
    params.DELETENEWFILE = deleteNewer;
    // Compared before the assignment below, after which the two would be equal.
    if (logFolderChanged)
        *logFolderChanged = params.LOGPATH.Get() != strLogFolder;
    params.LOGPATH = strLogFolder;
    // An index outside the list, such as -1 for no selection, is stored as 30 days.
    params.LOGSAVETIME = kKeepDays[logKeep >= 0 && logKeep < int(std::size(kKeepDays)) ? logKeep : 3];
    params.LOGSAVE = logSave;
    params.LOGSIZE = *DialogField::ParseInt(strLogSize);
    params.BUFFERCOUNT = *DialogField::ParseInt(strBuffers);
    params.MP4PLAYER = strMp4Player;
    params.ASFPLAYER = strAsfPlayer;
    params.AUDIO = audio;
    return std::nullopt;
}
