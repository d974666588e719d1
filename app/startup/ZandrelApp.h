#pragma once

#include "app/startup/LanguageTable.h"

#include <QString>

#include <atomic>
#include <memory>

class CSplashThead;

// The application: fixes the language, refuses an implausible clock, shows
// the loading window, runs the address tool beside it, reads the skin, the
// feature switches and the view mode, and runs the main window until it
// ends. One instance, made by the program's entry (theApp).
class CZandrelApp {
public:
    CZandrelApp();
    ~CZandrelApp();
    CZandrelApp(const CZandrelApp&) = delete;
    CZandrelApp& operator=(const CZandrelApp&) = delete;

    // The start-up and the main window's modal loop; false when the start
    // was refused (the clock). ExitInstance follows in either case.
    bool InitInstance();
    void ExitInstance();

    void EnumLanguages();
    // By name, or the one of lang.ini for an empty name; a hit makes its
    // file the current language file and its title the application name.
    void SelectLanguage(const QString& name = QString());
    // 0 Chinese, 1 English (and every other language), 2 traditional Chinese.
    static int GetLanguageIndex();

    // Ends the loading window; nothing when there is none.
    void StopSplash();

    // The application name: the language file's title, else "Zandrel".
    const QString& Name() const { return m_strName; }
    int ViewMode() const { return m_nViewMode; }

private:
    void ShowSplash();
    void ReadStartupSettings();

    CLanguageTable m_languages;
    QString m_strName;
    int m_nViewMode;
    std::unique_ptr<CSplashThead> m_pSplashThread;
};

// The application of the process; null outside its lifetime.
extern CZandrelApp* theApp;
// The feature switches of ShowThing.ini.
extern bool g_bPhoneAlarm;
extern bool g_bTvWall;
// The alarm-output port of the PTZ protocol library, 0 when none; opened by
// the main window at start-up, read by the channels' threads.
extern std::atomic<int> g_hAlarmOutPort;
