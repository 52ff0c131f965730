#pragma once

// RT_ADDRESS_SANITIZER is defined when AddressSanitizer instruments this build: the sanitizer
// then owns the heap and must be told of every switch between fiber stacks. gcc announces it
// by a macro, clang by a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define RT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RT_ADDRESS_SANITIZER 1
#endif
#endif

// RT_THREAD_SANITIZER likewise, for ThreadSanitizer, which must be told of every fiber.
#if defined(__SANITIZE_THREAD__)
#define RT_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define RT_THREAD_SANITIZER 1
#endif
#endif
