/*
 * Owns the loading window and lets it go on animating during start-up work: RunBeside holds its
 * caller in a nested event loop until the worker thread ends.
 */
#include "controls/SplashThead.h"

#include "controls/LoadingDlg.h"

#include <QEventLoop>
#include <QThread>
#include <exception>

CSplashThead::CSplashThead(int languageIndex) : m_languageIndex(languageIndex) {}

CSplashThead::~CSplashThead() { ExitInstance(); }

bool CSplashThead::InitInstance() {
    m_pLoadingDlg = std::make_unique<CLoadingDlg>(m_languageIndex);
    m_pLoadingDlg->show();
    return true;
}

void CSplashThead::ExitInstance() { m_pLoadingDlg.reset(); }

void CSplashThead::RunBeside(const std::function<void()>& work) {
    std::exception_ptr failure;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        // An exception leaving the thread function would end the program, so it is carried over in
        // failure.
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    // quit is queued to this thread, so a worker that ends before exec() still stops the loop.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    thread->wait();
    if (failure)
        std::rethrow_exception(failure);
}
