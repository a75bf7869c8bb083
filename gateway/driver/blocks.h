// SPDX-License-Identifier: BSD-3-Clause
// The memory of one call of the driver, with no host in it: every block
// taken through the call's Memory (the host's mxCalloc, mxRealloc and mxFree
// in the driver, so that an error or an interrupt inside a user function
// leaves nothing behind; the C library's in the tests) and recorded, so that
// a call that returns gives all of it back itself (the host takes back what
// an error leaves, but in Octave a little of each block a call leaves to it
// stays taken). No destructors.
#pragma once

#include <cstddef>

namespace ivp::driver {

struct Memory {
  void *(*calloc)(std::size_t count, std::size_t size);  // zeroed; never returns null
  void *(*realloc)(void *block, std::size_t size);
  void (*free)(void *block);
  void (*full)();  // too many blocks: must not return
};

struct Blocks {
  static constexpr int capacity = 128;
  Memory memory;
  void *block[capacity];
  int count;

  template <class T>
  T *take(std::size_t count_of) {
    if (count == capacity) memory.full();
    void *p = memory.calloc(count_of > 0 ? count_of : 1, sizeof(T));
    block[count++] = p;
    return static_cast<T *>(p);
  }
  // Grows the block at `slot` (taken with take) to `count_of` values.
  template <class T>
  T *grow(int slot, std::size_t count_of) {
    block[slot] = memory.realloc(block[slot], count_of * sizeof(T));
    return static_cast<T *>(block[slot]);
  }
  void give_back() {
    while (count > 0) memory.free(block[--count]);
  }
};

// Records of `width` reals, appended one at a time, in a block of the call.
struct Rows {
  Blocks *blocks;
  int slot;
  std::size_t width, count, capacity;
  double *data;

  double *add() {
    if (count == capacity) {
      capacity = capacity ? 2 * capacity : 64;
      data = blocks->grow<double>(slot, capacity * width);
    }
    return data + width * count++;
  }
  const double *last() const { return count ? data + width * (count - 1) : nullptr; }
  const double *row(std::size_t k) const { return data + width * k; }
};

// 64 records in advance, fewer where they are wide (a large state's are
// megabytes, zeroed, that a run without events or outputs never touches).
inline Rows rows_of(Blocks &blocks, std::size_t width) {
  const std::size_t first = width > 64 ? (width > 4096 ? 1 : 4096 / width) : 64;
  Rows r{&blocks, blocks.count, width, 0, first, blocks.take<double>(first * width)};
  return r;
}

}  // namespace ivp::driver
