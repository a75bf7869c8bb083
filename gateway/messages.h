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
void not_a_string(char *out, std::size_t size, int position, const char *label);
void not_a_number(char *out, std::size_t size, int position, const char *label);
void not_a_column_vector(char *out, std::size_t size, int position, const char *label);
void not_square(char *out, std::size_t size, int position, const char *label);
void no_match(char *out, std::size_t size, int matrix_position, int vector_position);
void name_too_long(char *out, std::size_t size, int position, const char *label);
void vector_result(char *out, std::size_t size, const char *name, std::int64_t n);
void matrix_result(char *out, std::size_t size, const char *name, std::int64_t n, const char *between);
void failed(char *out, std::size_t size, const char *command);

// Refusals of calls that could never finish or could not be served.
void not_finite(char *out, std::size_t size, int position, const char *label);
void zero_step(char *out, std::size_t size, int position, const char *label);
void state_too_large(char *out, std::size_t size, int position, const char *label);
void no_progress(char *out, std::size_t size, const char *command);

// The one fixed output-count text of ivpExpoA.
inline constexpr const char *expo_a_output_count =
    "One or two outputs output required. Run \"help ivpExpoA\" to see help";

inline constexpr std::size_t capacity = 512;  // enough for any message above

}  // namespace ivp::msg
