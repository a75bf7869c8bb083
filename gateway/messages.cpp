#include "messages.h"

#include <cstdio>

namespace ivp::msg {

CountText count_text(std::int64_t count) {
  static constexpr char digits[] = "0123456789";
  CountText c{{'*', '*', '\0'}};
  if (count >= 0 && count <= 9) {
    c.text[0] = digits[count];
    c.text[1] = '\0';  // the trailing blank, dropped
  } else if (count >= 10 && count <= 99) {
    c.text[0] = digits[count / 10];
    c.text[1] = digits[count % 10];
  }
  return c;
}

namespace {
const char *count(std::int64_t n, CountText &keep) {
  keep = count_text(n);
  return keep.text;
}
}  // namespace

void input_count(char *out, std::size_t size, int required, std::int64_t given, const char *help_topic) {
  CountText c;
  std::snprintf(out, size, "%d inputs required but %s provided. Run \"help %s\" to see help", required,
                count(given, c), help_topic);
}

void output_count(char *out, std::size_t size, std::int64_t given, const char *help_topic) {
  CountText c;
  std::snprintf(out, size, "One or two outputs required but %s provided. Run \"help %s\" to see help",
                count(given, c), help_topic);
}

void input(char *out, std::size_t size, int position, const char *label, const char *what) {
  CountText c;
  std::snprintf(out, size, "Input #%s (%s) %s", count(position, c), label, what);
}

void no_match(char *out, std::size_t size, int matrix_position, int vector_position) {
  CountText a, b;
  std::snprintf(out, size, "Inputs #%s (B) and #%s (X) don't match.", count(matrix_position, a),
                count(vector_position, b));
}

void vector_result(char *out, std::size_t size, const char *name, std::int64_t n) {
  CountText c;
  std::snprintf(out, size, "Function '%s' must return column vector of size %s", name, count(n, c));
}

void matrix_result(char *out, std::size_t size, const char *name, std::int64_t n, const char *between) {
  CountText c;
  const char *text = count(n, c);
  std::snprintf(out, size, "Function '%s' must return matrix of size %s%s%s", name, text, between, text);
}

void failed(char *out, std::size_t size, const char *command) {
  std::snprintf(out, size, "%s failed to converge", command);
}

void no_progress(char *out, std::size_t size, const char *command) {
  std::snprintf(out, size, "%s made no progress: the step no longer changes T0 (raise Hmin).", command);
}

}  // namespace ivp::msg
