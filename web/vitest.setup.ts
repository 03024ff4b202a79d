// Every logic test runs in Polish local time; timezone-sensitive tests may override per case.
process.env.TZ = process.env.TZ ?? 'Europe/Warsaw';
