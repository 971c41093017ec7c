// Happens-before marks for ThreadSanitizer where two threads hand work over through code the
// sanitizer cannot see into (a library built without it, such as the GUI toolkit's blocking
// queued call). Outside a ThreadSanitizer build both marks are empty.
//
//   thread A: ...writes...; MV_HAPPENS_BEFORE(&token); hand over
//   thread B: take over; MV_HAPPENS_AFTER(&token); ...reads A's writes...
#pragma once

#if defined(__SANITIZE_THREAD__)
#define MV_TSAN_BUILD 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define MV_TSAN_BUILD 1
#endif
#endif

#ifdef MV_TSAN_BUILD
#include <sanitizer/tsan_interface.h>
#define MV_HAPPENS_BEFORE(addr) __tsan_release(const_cast<void*>(static_cast<const void*>(addr)))
#define MV_HAPPENS_AFTER(addr) __tsan_acquire(const_cast<void*>(static_cast<const void*>(addr)))
#else
#define MV_HAPPENS_BEFORE(addr) static_cast<void>(addr)
#define MV_HAPPENS_AFTER(addr) static_cast<void>(addr)
#endif
