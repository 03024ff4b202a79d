// Stored records come from older versions, other programs and hand-edited files, so a field may
// hold any JSON value. Converting such a value with String() or a template is not safe: an array
// turns into text through every level it nests (deep enough, the stack runs out), and an object
// whose "toString" is data cannot be converted at all. These readers never look inside a value.

/** A text field: the text as stored; anything else (a number, a list, null) reads as `fallback`. */
export function storedText(value: unknown, fallback = ''): string {
  return typeof value === 'string' ? value : fallback;
}

/** A field shown as text: a text as stored, a number or true/false in its text form, else `fallback`. */
export function displayText(value: unknown, fallback = ''): string {
  if (typeof value === 'string') return value;
  if (typeof value === 'number' || typeof value === 'boolean') return String(value);
  return fallback;
}

/** Whether a value is a list or an object: something no text or number field of a record holds. */
export function isNested(value: unknown): value is object {
  return typeof value === 'object' && value !== null;
}
