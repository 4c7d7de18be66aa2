// Threads as Windows runs them: each with a thread block behind FS, TLS slots inside it, and the x87 unit at 53 bits.
// The main thread is one from the start; any other that calls the driver has to be a `Thread`.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace sarne::host {

// Lives from construction to destruction, which a loaded driver learns through DllMain, and runs the jobs it is given.
class Thread {
public:
    Thread();
    ~Thread();

    void start(std::function<void()> job);
    void wait();
    void run(std::function<void()> job) {
        start(std::move(job));
        wait();
    }

private:
    void serve();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> job_;
    bool ending_ = false;
    std::thread thread_;
};

int allocatedTlsIndexes();

}  // namespace sarne::host
