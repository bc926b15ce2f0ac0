# The cores a bench holds the measured programs to unless CPUS names them: the last two this shell
# may run on (6,7 on an eight-core machine), or the only one there is. Sourced by the bench scripts.
held_cores() {
  awk '/^Cpus_allowed_list:/ {
    n = split($2, parts, ",")
    for (i = 1; i <= n; i++) {
      if (split(parts[i], range, "-") == 1) range[2] = range[1]
      for (c = range[1]; c <= range[2]; c++) cores[count++] = c
    }
    print (count > 1 ? cores[count - 2] "," cores[count - 1] : cores[0])
  }' /proc/self/status
}
