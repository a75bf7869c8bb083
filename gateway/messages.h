// Every text a command raises, in one place. Counts inside messages are given
// by their count text: two characters, trailing blank dropped.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ivp::msg {

// Two characters for a count: "**" outside 0..99, a digit and a blank for
// 0..9, two digits for 10..99.
struct CountText {
  char text[3];
};
CountText count_text(std::int64_t count);

// Writes the message into `out` (NUL-terminated, cut to `size`).
void input_count(char *out, std::size_t size, int required, std::int64_t given, const char *help_topic);
void output_count(char *out, std::size_t size, std::int64_t given, const char *help_topic);
void no_match(char *out, std::size_t size, int matrix_position, int vector_position);
void vector_result(char *out, std::size_t size, const char *name, std::int64_t n);
void matrix_result(char *out, std::size_t size, const char *name, std::int64_t n, const char *between);
void failed(char *out, std::size_t size, const char *command);
void no_progress(char *out, std::size_t size, const char *command);

// "Input #<position> (<label>) <what>": the messages about one input.
void input(char *out, std::size_t size, int position, const char *label, const char *what);
inline constexpr const char *not_a_string = "is not a string.";
inline constexpr const char *not_a_number = "is not a number.";
inline constexpr const char *not_a_column_vector = "is not a column vector.";
inline constexpr const char *not_square = "is not square matrix.";
inline constexpr const char *name_too_long = "length must be less than 256.";
// Refusals of calls that could never finish or could not be served.
inline constexpr const char *not_finite = "is not finite.";
inline constexpr const char *zero_step = "is zero but T differs from T0.";
inline constexpr const char *state_too_large = "has too many rows for this build.";

// The one fixed output-count text of ivpExpoA.
inline constexpr const char *expo_a_output_count =
    "One or two outputs output required. Run \"help ivpExpoA\" to see help";

inline constexpr std::size_t capacity = 512;  // enough for any message above

}  // namespace ivp::msg
