# Sourced (by bash) for `make test-sanitize`: the sanitizers stop at their first report;
# LeakSanitizer ignores only the third-party start-up leaks in lsan.supp.
_nc_sanitize_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=${_nc_sanitize_dir}/lsan.supp:print_suppressions=0"
unset _nc_sanitize_dir
