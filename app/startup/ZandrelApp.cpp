/*
 * Carries the program from language selection to the end of the main window. InitInstance runs the
 * steps in a fixed order and blocks in the dialog's loop; ExitInstance then takes down the splash
 * and SQLite. The settings read on the way land in the skin, two globals and the view mode, all
 * before the dialog is constructed.
 */
#include "app/startup/ZandrelApp.h"

#include "app/services/AlarmState.h"
#include "app/startup/SiblingPrograms.h"
#include "app/services/SoundOut.h"
#include "app/startup/StartupSettings.h"
#include "app/mainwindow/ZandrelDlg.h"
#include "common/Lang.h"
#include "controls/LangMessageBox.h"
#include "controls/LoadingDlg.h"
#include "controls/Skin.h"
#include "controls/SplashThead.h"

#include <QCoreApplication>
#include <QDate>

#include <sqlite3.h>

CZandrelApp* theApp = nullptr;
bool g_bPhoneAlarm = false;
bool g_bTvWall = false;
std::atomic<int> g_hAlarmOutPort{0};

namespace {

const QString kDefaultName = QStringLiteral("Zandrel");

} // namespace

CZandrelApp::CZandrelApp() : m_strName(kDefaultName), m_nViewMode(StartupSettings::kDefaultViewMode) {
    theApp = this;
}

CZandrelApp::~CZandrelApp() {
    // Clears the global only if it still points here, so another instance's registration survives.
    if (theApp == this)
        theApp = nullptr;
}

bool CZandrelApp::InitInstance() {
    sqlite3_initialize();
    EnumLanguages();
    // Comes before the clock check so that its message can appear in the chosen language.
    SelectLanguage();
    if (!StartupSettings::IsClockPlausible(QDate::currentDate())) {
        LangMessageBox(StartupSettings::kClockText, MB_OK);
        return false;
    }
    ShowSplash();
    CSplashThead::RunBeside([] { SiblingPrograms::RunAddressTool(); });
    ReadStartupSettings();
    // Being local, the dialog is destroyed before ExitInstance runs, which matters because SQLite
    // may be shut down only after its connections are closed.
    CZandrelDlg dialog(this);
    // Set before OnInitDialog so that the sound output is in place when initialisation begins.
    dialog.AlarmState().SetSoundOut(std::make_unique<CSoundOut>());
    dialog.OnInitDialog();
    dialog.exec();
    return true;
}

void CZandrelApp::ExitInstance() {
    StopSplash();
    sqlite3_shutdown();
}

void CZandrelApp::EnumLanguages() {
    m_languages.Enumerate();
}

void CZandrelApp::SelectLanguage(const QString& name) {
    const QString file = m_languages.Select(name);
    // No match keeps the previous language file and application name.
    if (file.isEmpty())
        return;
    SetLangFile(file);
    const QString title = GetLangName();
    m_strName = title.isEmpty() ? kDefaultName : title;
    QCoreApplication::setApplicationName(m_strName);
}

int CZandrelApp::GetLanguageIndex() {
    // Static and usable without an application object: index 0 is returned while theApp is null.
    return theApp ? CLanguageTable::LanguageIndex(theApp->m_languages.Language()) : 0;
}

void CZandrelApp::ShowSplash() {
    m_pSplashThread = std::make_unique<CSplashThead>(GetLanguageIndex());
    m_pSplashThread->InitInstance();
}

void CZandrelApp::StopSplash() {
    if (!m_pSplashThread)
        return;
    m_pSplashThread->ExitInstance();
    m_pSplashThread.reset();
}

void CZandrelApp::ReadStartupSettings() {
    CSkin::SetName(StartupSettings::ReadSkinName());
    g_bPhoneAlarm = StartupSettings::ReadPhoneAlarmFlag();
    g_bTvWall = StartupSettings::ReadTvWallFlag();
    m_nViewMode = StartupSettings::ReadViewMode();
}
