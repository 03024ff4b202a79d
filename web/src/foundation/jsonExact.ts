// Whether a value comes back as itself from its JSON text: what JSON.parse(JSON.stringify(v))
// gives is equal to v field by field, with the same keys. A value that passes can stand in for
// the parse of its text.

const MAX_DEPTH = 64;

export function readsBackAsItself(value: unknown, depth = 0): boolean {
  switch (typeof value) {
    case 'string':
    case 'boolean':
      return true;
    case 'number':
      // NaN and the infinities are written as null, -0 as 0.
      return Number.isFinite(value) && !Object.is(value, -0);
    case 'object':
      break;
    default:
      // undefined, functions, symbols and big integers have no JSON form of their own.
      return false;
  }
  if (value === null) return true;
  if (depth >= MAX_DEPTH) return false;
  if (Array.isArray(value)) {
    if (Object.getPrototypeOf(value) !== Array.prototype) return false;
    // A hole reads as undefined, which has no JSON form of its own (it is written as null).
    for (let i = 0; i < value.length; i++) {
      if (!readsBackAsItself(value[i], depth + 1)) return false;
    }
    return Object.keys(value).length === value.length;
  }
  // Only plain records: a date, a map or anything with toJSON is written as something else.
  if (Object.getPrototypeOf(value) !== Object.prototype) return false;
  for (const key of Object.keys(value)) {
    if (!readsBackAsItself((value as Record<string, unknown>)[key], depth + 1)) return false;
  }
  return true;
}
