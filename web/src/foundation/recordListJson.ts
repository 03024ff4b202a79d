// The JSON text of a stored list of records, built from the text of each record. Records are
// replaced, never changed in place, so a record's text is made once and reused by every later
// write of the list, and a list writer keeps the text it wrote last: after one change only the
// changed records are written into it. Each record's text is in its stored form (storedJson.ts),
// so the list parses exactly as JSON.stringify(list) does and is made of texts the engine keeps at
// one byte a character where that is smaller.
import { readsBackAsItself } from './jsonExact';
import { compactJsonText } from './storedJson';
import { commonEnds } from './listChange';

const textOfRecord = new WeakMap<object, string>();

function isPlainRecord(value: unknown): value is object {
  return typeof value === 'object' && value !== null && Object.getPrototypeOf(value) === Object.prototype;
}

/**
 * Whether the element parses back from its text as itself. Asked only of the elements a write
 * changes; a record's answer never changes (records are replaced, never changed in place), other
 * objects may change, so they never count as such.
 */
function elementReadsBack(value: unknown): boolean {
  if (isPlainRecord(value)) return readsBackAsItself(value);
  return (typeof value !== 'object' || value === null) && readsBackAsItself(value);
}

function elementText(value: unknown): string {
  // Only plain records: other objects may give a different text later (a Date, a getter).
  if (isPlainRecord(value)) {
    let text = textOfRecord.get(value);
    if (text === undefined) {
      text = compactJsonText(JSON.stringify(value));
      textOfRecord.set(value, text);
    }
    return text;
  }
  // As in an array: what has no JSON form (undefined, a function) is written as null.
  const json = JSON.stringify(value) as string | undefined;
  return json === undefined ? 'null' : compactJsonText(json);
}

export interface RecordListWriter {
  (list: readonly unknown[]): string;
  /** Whether the text built last parses into exactly the list it was built from. */
  readsBack(): boolean;
}

/**
 * The writer of one list written again and again (one stored key): the text of the records the
 * list shares at its head and tail with the list written last is taken from the last text.
 */
export function createRecordListWriter(): RecordListWriter {
  // The last list, its text, where each element's text starts in it and how many of its elements
  // would not parse back as themselves.
  let last: { list: readonly unknown[]; text: string; starts: number[]; astray: number } | null = null;
  const write = (list: readonly unknown[]): string => {
    if (last === null) {
      const parts: string[] = [];
      const starts: number[] = [];
      let at = 1;
      let astray = 0;
      for (let i = 0; i < list.length; i++) {
        const part = elementText(list[i]);
        parts.push(part);
        starts.push(at);
        at += part.length + 1;
        if (!elementReadsBack(list[i])) astray += 1;
      }
      last = { list, text: `[${parts.join(',')}]`, starts, astray };
      return last.text;
    }
    const { list: before, text, starts } = last;
    const { head, tail } = commonEnds(before, list);
    const n = before.length;
    const end = (i: number) => (i + 1 < n ? starts[i + 1] - 1 : text.length - 1);
    const parts: string[] = [];
    const nextStarts = starts.slice(0, head);
    let astray = last.astray;
    for (let i = head; i < n - tail; i++) if (!elementReadsBack(before[i])) astray -= 1;
    let at = 1;
    if (head > 0) {
      const kept = text.slice(1, end(head - 1));
      parts.push(kept);
      at += kept.length + 1;
    }
    for (let i = head; i < list.length - tail; i++) {
      const part = elementText(list[i]);
      parts.push(part);
      nextStarts.push(at);
      at += part.length + 1;
      if (!elementReadsBack(list[i])) astray += 1;
    }
    if (tail > 0) {
      const from = starts[n - tail];
      parts.push(text.slice(from, text.length - 1));
      const shift = at - from;
      for (let i = n - tail; i < n; i++) nextStarts.push(starts[i] + shift);
    }
    last = { list, text: `[${parts.join(',')}]`, starts: nextStarts, astray };
    return last.text;
  };
  return Object.assign(write, { readsBack: () => last !== null && last.astray === 0 });
}
