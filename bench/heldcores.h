#pragma once
// The cores a bench holds the measured programs to, as taskset takes them: CPUS when set, else the
// last two this process may run on (6,7 on an eight-core machine), or the only one there is.
#include <QString>
#include <QStringList>
#include <sched.h>

inline QString heldCores() {
    if (qEnvironmentVariableIsSet("CPUS")) return qEnvironmentVariable("CPUS");
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    QStringList cores;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        for (int cpu = CPU_SETSIZE - 1; cpu >= 0 && cores.size() < 2; --cpu)
            if (CPU_ISSET(cpu, &allowed)) cores.prepend(QString::number(cpu));
    }
    return cores.isEmpty() ? QStringLiteral("0") : cores.join(QLatin1Char(','));
}
