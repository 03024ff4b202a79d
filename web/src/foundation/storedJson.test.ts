import { describe, expect, it } from 'vitest';
import { compactIfJson, compactJsonText, storedJsonText, storedTextBytes } from './storedJson';

describe('the stored form of a JSON text', () => {
  it.each<[string, unknown, string]>([
    ['Polish letters are escaped', { desc: 'Zakupy spożywcze' }, '{"desc":"Zakupy spo\\u017cywcze"}'],
    ['Latin-1 letters stay letters', { desc: 'café ü' }, '{"desc":"café ü"}'],
    ['a character beyond the plane is two escapes', ['Urodziny 😀 Ani'], '["Urodziny \\ud83d\\ude00 Ani"]'],
    ['C1 controls are escaped beside an escape', ['ż\u0085xxxxxxxxxxxxx'], '["\\u017c\\u0085xxxxxxxxxxxxx"]'],
    ['a text mostly in another script keeps its plain form', ['Привет мир'], '["Привет мир"]'],
  ])('%s', (_name, value, stored) => {
    const text = storedJsonText(value);
    expect(text).toBe(stored);
    expect(JSON.parse(text)).toEqual(value);
    expect(storedTextBytes(text)).toBeLessThanOrEqual(storedTextBytes(JSON.stringify(value)));
  });

  it('takes the escapes only where they cost fewer bytes', () => {
    // five more characters for each escaped one, against two bytes for every character
    expect(compactJsonText('"xxż"')).toBe('"xxż"');
    expect(compactJsonText('"xxxż"')).toBe('"xxx\\u017c"');
  });

  it('leaves a text that is not JSON as it is', () => {
    expect(compactIfJson('zażółć [')).toBe('zażółć [');
    expect(compactIfJson('true')).toBe('true');
    expect(compactIfJson('["Prąd i gaz za styczeń"]')).toBe('["Pr\\u0105d i gaz za stycze\\u0144"]');
  });

  it.each([
    ['plain text', 'abc', 3],
    ['Latin-1 letters', 'éü', 2],
    ['one letter beyond Latin-1 doubles the whole text', 'ąbc', 6],
    ['empty', '', 0],
  ])('storage counts %s per value', (_l, text, bytes) => {
    expect(storedTextBytes(text)).toBe(bytes);
  });
});
