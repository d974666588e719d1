#pragma once

#include <functional>
#include <memory>

class CLoadingDlg;

// Shows the loading window while the program starts. Qt has one interface
// thread, so the window lives on it and the start-up work runs beside it
// (RunBeside) while the animation goes on.
class CSplashThead {
public:
    explicit CSplashThead(int languageIndex);
    ~CSplashThead();
    CSplashThead(const CSplashThead&) = delete;
    CSplashThead& operator=(const CSplashThead&) = delete;

    // Creates and shows a new loading window (replacing one left from before).
    bool InitInstance();
    // Destroys the loading window.
    void ExitInstance();
    CLoadingDlg* LoadingDlg() const { return m_pLoadingDlg.get(); }

    // Runs the work on a thread of its own and keeps this thread's events
    // (the animation) going until it is done; an exception of the work is
    // thrown again here.
    static void RunBeside(const std::function<void()>& work);

private:
    int m_languageIndex;
    std::unique_ptr<CLoadingDlg> m_pLoadingDlg;
};
