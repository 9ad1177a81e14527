// The codec's heavy loops are plain C++ that the compiler vectorises. A function marked
// MOXAN_VECTORISED is compiled twice, for AVX2 and for any x86-64, and the loader picks one.
// Neither fuses or reorders arithmetic, so both give the same bits. Sanitized builds run the plain
// one.
#pragma once

#if defined(__x86_64__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
#define MOXAN_VECTORISED [[gnu::target_clones("avx2", "default"), gnu::flatten]]
#else
#define MOXAN_VECTORISED
#endif
