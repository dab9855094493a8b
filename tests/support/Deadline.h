#pragma once

// Ends the process with a message when its scope has not finished within the limit: a call that
// never returns would otherwise hold the run until the suite's own timeout.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

namespace testsupport
{

class Deadline
{
public:
    Deadline (std::chrono::milliseconds limit, std::string message)
        : watcher ([finished = done.get_future(), limit, message = std::move (message)]
          {
              if (finished.wait_for (limit) != std::future_status::ready)
              {
                  std::fputs ((message + "\n").c_str(), stderr);
                  std::abort();
              }
          })
    {
    }

    ~Deadline()
    {
        done.set_value();
        watcher.join();
    }

    Deadline (const Deadline&) = delete;
    Deadline& operator= (const Deadline&) = delete;

private:
    std::promise<void> done;
    std::thread watcher;
};

} // namespace testsupport
