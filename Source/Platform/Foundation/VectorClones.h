// VG_VECTOR_CLONES before a function compiles it twice, for AVX2 and for any x86-64
// processor, the loader choosing by the processor it runs on. Left out under the
// sanitizers, whose runtimes are not ready when the loader picks a clone.
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VG_SANITIZED_BUILD 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VG_SANITIZED_BUILD 1
#endif

#if defined(__x86_64__) && defined(__ELF__) && !defined(VG_SANITIZED_BUILD)
#define VG_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VG_VECTOR_CLONES
#endif
