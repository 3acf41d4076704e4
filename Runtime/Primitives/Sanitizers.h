#pragma once
// Which sanitizer the build runs under, as 0 or 1: gcc says so with __SANITIZE_*__, clang (before
// 16) only through __has_feature.

#if defined(__SANITIZE_ADDRESS__)
#define VORUN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORUN_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef VORUN_ADDRESS_SANITIZER
#define VORUN_ADDRESS_SANITIZER 0
#endif

#if defined(__SANITIZE_THREAD__)
#define VORUN_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VORUN_THREAD_SANITIZER 1
#endif
#endif
#ifndef VORUN_THREAD_SANITIZER
#define VORUN_THREAD_SANITIZER 0
#endif
