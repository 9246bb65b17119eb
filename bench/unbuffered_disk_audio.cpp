// Loaded into the book by program_bench (LD_PRELOAD) when it measures click to sound: SDL's disk audio
// driver writes its file through stdio, whose buffer holds two of the mixer's blocks, so every other
// block would reach the benchmark's pipe one block after it was mixed. This makes the stream of the
// driver's file (SDL_DISKAUDIOFILE) unbuffered, so each block arrives when it is written, as a sound
// card would take it. Nothing else is changed.

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using Open = FILE* (*)(const char*, const char*);

FILE* openUnbuffered(const char* symbol, const char* path, const char* mode) {
  auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, symbol));
  if (!real) return nullptr;
  FILE* f = real(path, mode);
  const char* disk = std::getenv("SDL_DISKAUDIOFILE");
  if (f && disk && path && std::strcmp(path, disk) == 0) std::setvbuf(f, nullptr, _IONBF, 0);
  return f;
}

}  // namespace

extern "C" FILE* fopen(const char* path, const char* mode) {
  return openUnbuffered("fopen", path, mode);
}

extern "C" FILE* fopen64(const char* path, const char* mode) {
  return openUnbuffered("fopen64", path, mode);
}
