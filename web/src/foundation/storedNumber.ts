// Stored lists come from older versions and hand-edited backups too, so a figure may be
// numeric text, null or missing. Sums read every figure through here.

/** A stored figure as a number: numbers as they are, numeric text as its number, else NaN. */
export function readStoredNumber(value: unknown): number {
  if (typeof value === 'number') return value;
  if (typeof value === 'string' && value.trim() !== '') return Number(value);
  return Number.NaN;
}

/** What a stored figure adds to a sum: a figure that is no finite number adds nothing. */
export function summableNumber(value: unknown): number {
  const n = readStoredNumber(value);
  return Number.isFinite(n) ? n : 0;
}
