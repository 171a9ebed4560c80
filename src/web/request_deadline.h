// A time by which the web requests of the calling thread end, whatever their own time-outs: the
// group message pipeline sets one for the conversions of one message, so that slow services cannot
// hold the host's thread for longer than that in all. The engines shorten each request to the time
// left, and make no request once it is up.
#pragma once

namespace taoke {

// Sets the calling thread's deadline `budgetMs` from now for the object's lifetime; a deadline set
// before and still in force stays when it comes earlier (a nested one never extends it).
class RequestDeadline {
 public:
  explicit RequestDeadline(int budgetMs);
  ~RequestDeadline();
  RequestDeadline(const RequestDeadline&) = delete;
  RequestDeadline& operator=(const RequestDeadline&) = delete;

 private:
  long long previous_;
};

// A request's own time limit in milliseconds, shortened to the time left before the calling
// thread's deadline; 0 when that time is up.
int withinRequestDeadline(int ownMs);

}  // namespace taoke
