import { describe, expect, it } from 'vitest';
import { bundleNestsTooDeep, nestsDeeperThan } from './jsonNesting';

const nest = (n: number) => '['.repeat(n) + ']'.repeat(n);

describe('nestsDeeperThan', () => {
  it.each([
    ['64 lists', nest(64), false],
    ['65 lists', nest(65), true],
    ['lists and objects mixed', '{"a":'.repeat(40) + nest(25) + '}'.repeat(40), true],
    ['brackets inside a text', `["${'['.repeat(100)}"]`, false],
    ['an escaped quote does not end the text', `["\\"${'{'.repeat(100)}"]`, false],
    ['an escaped backslash does end it', `["\\\\",${nest(65)}]`, true],
    ['64 levels side by side, not inside each other', `[${nest(63)},${nest(63)}]`, false],
    ['no JSON at all', 'nie JSON', false],
  ])('%s', (_label, text, deep) => {
    expect(nestsDeeperThan(text)).toBe(deep);
  });
});

describe('bundleNestsTooDeep', () => {
  const bundle = (text: unknown) => ({ accounts: [{ account: { id: 'default' }, data: { 'kstv.txs': '[]', 'kstv.goals': text } }] });

  it.each([
    ['a stored text nested too deep', bundle(`[{"name":${nest(64)}}]`), true],
    ['texts within the limit', bundle(`[{"name":${nest(61)}}]`), false],
    // the export and restore points carry the goals one level deeper than their text
    ['goals that the documents built from them would carry too deep', bundle(`[{"name":${nest(62)}}]`), true],
    ['a value that is no text (never stored)', bundle(JSON.parse(nest(100))), false],
    ['no bundle shape', 'x', false],
  ])('%s', (_label, value, deep) => {
    expect(bundleNestsTooDeep(value)).toBe(deep);
  });
});
