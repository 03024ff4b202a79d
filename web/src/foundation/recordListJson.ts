// The JSON text of a stored list of records, built from the text of each record. Records are
// replaced, never changed in place, so a record's text is made once and reused by every later
// write of the list: writing a ledger after one change costs the joining, not the whole
// serialisation. The result is exactly JSON.stringify(list).

const textOfRecord = new WeakMap<object, string>();

function elementText(value: unknown): string {
  // Only plain records: other objects may give a different text later (a Date, a getter).
  if (typeof value === 'object' && value !== null && Object.getPrototypeOf(value) === Object.prototype) {
    let text = textOfRecord.get(value);
    if (text === undefined) {
      text = JSON.stringify(value);
      textOfRecord.set(value, text);
    }
    return text;
  }
  // As in an array: what has no JSON form (undefined, a function) is written as null.
  return JSON.stringify(value) ?? 'null';
}

export function stringifyRecordList(list: readonly unknown[]): string {
  const parts = new Array<string>(list.length);
  for (let i = 0; i < list.length; i++) parts[i] = elementText(list[i]);
  return `[${parts.join(',')}]`;
}
