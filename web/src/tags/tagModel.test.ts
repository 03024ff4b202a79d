import { describe, expect, it } from 'vitest';
import { DEFAULT_TAG_NAMES, DEFAULT_TAGS, TAG_ICONS, TAG_PALETTE, hslToHex, normalizeColor, normalizeSavedTagColors, normalizeTagList, normalizeTags, readTags, tagIcon } from './tagModel';

const HEX6 = /^#[0-9a-f]{6}$/;

describe('palette and built-in tags', () => {
  it('has 48 colours from the golden-angle hue walk', () => {
    expect(TAG_PALETTE).toHaveLength(48);
    expect(TAG_PALETTE[0]).toBe('#df4949');
    expect(TAG_PALETTE[18]).toBe('#df49b9');
    expect(TAG_PALETTE[33]).toBe('#4980df');
    expect(TAG_PALETTE[47]).toBe('#df4974');
    for (const c of TAG_PALETTE) {
      expect(c).toMatch(HEX6);
      // with S 70 % and L 58 % one channel is 0x49 and one is 0xdf
      const channels = [c.slice(1, 3), c.slice(3, 5), c.slice(5, 7)];
      expect(channels).toContain('49');
      expect(channels).toContain('df');
    }
  });

  it('gives the eighteen built-ins their palette colours in fixed order', () => {
    expect(DEFAULT_TAGS.map((t) => [t.name, t.color])).toEqual([
      ['Dom', '#df4949'],
      ['Jedzenie', '#49df75'],
      ['Transport', '#a049df'],
      ['Rozrywka', '#dfcc49'],
      ['Zakupy', '#49c6df'],
      ['Zdrowie i uroda', '#df499a'],
      ['Praca', '#6edf49'],
      ['Rodzina', '#4f49df'],
      ['Podróże', '#df7b49'],
      ['Edukacja', '#49dfa7'],
      ['Zwierzęta', '#d349df'],
      ['Prezenty', '#bfdf49'],
      ['Subskrypcje', '#4994df'],
      ['Wynagrodzenie', '#df4968'],
      ['Inwestycje', '#49df56'],
      ['Zwroty', '#8149df'],
      ['Inne', '#dfad49'],
      ['Rachunki', '#49dfd9'],
    ]);
  });

  it('has an icon for every built-in', () => {
    expect(Object.keys(TAG_ICONS).sort()).toEqual([...DEFAULT_TAG_NAMES].sort());
  });
});

describe('hslToHex', () => {
  it.each([
    [[0, 100, 50], '#ff0000'],
    [[120, 50, 50], '#40bf40'],
    [[-240, 50, 50], '#40bf40'], // a negative hue is brought into 0–360
    [[480, 50, 50], '#40bf40'],
    [[0, 0, 0], '#000000'],
    [[0, 0, 100], '#ffffff'],
    [[200, 150, 50], hslToHex(200, 100, 50)], // saturation held to 100
    [[200, 50, -20], '#000000'],
    [[NaN, 50, 50], '#df4949'],
    [[Infinity, 50, 50], '#df4949'],
  ])('hslToHex(%j) = %s', ([h, s, l], expected) => {
    expect(hslToHex(h, s, l)).toBe(expected);
  });
});

describe('normalizeColor', () => {
  it.each([
    ['#ABC', '#aabbcc'],
    ['  #A1B2C3 ', '#a1b2c3'],
    ['#a1b2c3', '#a1b2c3'],
    ['hsl(120deg, 50%, 50%)', '#40bf40'],
    ['hsl(0 100% 50%)', '#ff0000'],
    ['HSL( 120 , 50% , 50% )', '#40bf40'],
    ['hsl(-120,50%,50%)', hslToHex(240, 50, 50)],
    ['hsl(0, 150%, 50%)', '#ff0000'], // saturation held to 100
    ['hsl(0, 100%, 250%)', '#ffffff'], // lightness held to 100
    // unreadable numbers fall back to the first palette colour
    ['hsl(1.2.3, 50%, 50%)', '#df4949'],
    ['hsl(--, 50%, 50%)', '#df4949'],
    ['hsl(0, 5.0.0%, 50%)', '#df4949'],
    [`hsl(${'9'.repeat(400)}, 50%, 50%)`, '#df4949'],
    // other CSS colours are converted exactly, their alpha dropped
    ['red', '#ff0000'],
    [' Green ', '#008000'],
    ['rgb(1,2,3)', '#010203'],
    ['RGBA(0 0 255 / 50%)', '#0000ff'],
    ['hsla(120, 100%, 25%, 0.3)', '#008000'],
    // anything else is not a colour this model can keep
    ['rgb(1,2)', '#df4949'],
    ['currentcolor', '#df4949'],
    ['#abcd', '#df4949'],
    ['#ggg', '#df4949'],
    ['', '#df4949'],
  ])('%j → %s', (text, expected) => {
    const out = normalizeColor(text);
    expect(out).toBe(expected);
    expect(out).toMatch(HEX6);
  });

  it('always yields # and six hex digits for random hsl() texts', () => {
    let seed = 7;
    const next = () => (seed = (seed * 1103515245 + 12345) & 0x7fffffff);
    const chars = '0123456789.-';
    const run = () => Array.from({ length: 1 + (next() % 6) }, () => chars[next() % chars.length]).join('');
    for (let i = 0; i < 2000; i++) {
      expect(normalizeColor(`hsl(${run()}, ${run().replace(/-/g, '')}%, ${run().replace(/-/g, '')}%)`)).toMatch(HEX6);
    }
  });
});

describe('normalizeTagList', () => {
  it.each([[null], [undefined], [{ name: 'Kawa' }], [42], ['Kawa']])(
    'of %j (no list) yields exactly the built-ins',
    (stored) => {
      expect(normalizeTagList(stored)).toEqual(DEFAULT_TAGS);
    },
  );

  it('drops stored copies of built-ins, repeats and blank names', () => {
    const stored = [
      { name: 'dom', color: '#000000' },
      { name: 'Kawa', color: '#ABC' },
      'kawa',
      { name: '  ' },
    ];
    const snapshot = JSON.stringify(stored);
    expect(normalizeTagList(stored)).toEqual([...DEFAULT_TAGS, { name: 'Kawa', color: '#aabbcc' }]);
    expect(JSON.stringify(stored)).toBe(snapshot);
  });

  it.each([['Zdrowie'], ['zdrowie'], ['ZDROWIE'], ['Zdrowie i Uroda'], [' zdrowie ']])(
    'merges %j into the built-in "Zdrowie i uroda"',
    (name) => {
      expect(normalizeTagList([{ name, color: '#123456' }])).toEqual(DEFAULT_TAGS);
    },
  );

  it.each([
    [{ name: 'A', color: 'hsl(120deg, 50%, 50%)' }, '#40bf40'],
    [{ name: 'A', color: 'hsl(0 100% 50%)' }, '#ff0000'],
    [{ name: 'A', color: '' }, '#df4949'],
    [{ name: 'A' }, '#df4949'],
    [{ name: 'A', color: 5 }, '#df4949'],
    [{ name: 'A', color: 'green' }, '#008000'],
    [{ name: 'A', color: 'rgb(0,0,255)' }, '#0000ff'],
    [{ name: 'A', color: 'zielony' }, '#df4949'],
    ['A', '#df4949'],
  ])('colours %j with %s', (candidate, color) => {
    expect(normalizeTagList([candidate]).slice(18)).toEqual([{ name: 'A', color }]);
  });

  it('adds the missing extra names after the stored tags', () => {
    expect(normalizeTagList([{ name: 'Kawa', color: '#112233' }], ['Wakacje', 'Dom', 'kawa']).slice(18)).toEqual([
      { name: 'Kawa', color: '#112233' },
      { name: 'Wakacje', color: '#df4949' },
    ]);
  });

  it('turns non-text names into text and skips unusable candidates', () => {
    expect(normalizeTagList([{ name: 7 }, null, 3, [], { name: null }, { color: '#000000' }]).slice(18)).toEqual([
      { name: '7', color: '#df4949' },
    ]);
  });

  it('compares names after Polish lower-casing', () => {
    expect(normalizeTagList([{ name: 'ŻABKA' }, { name: 'żabka' }, { name: 'PODRÓŻE' }]).slice(18)).toEqual([
      { name: 'ŻABKA', color: '#df4949' },
    ]);
  });
});

describe('readTags', () => {
  it.each([
    [{ tags: [' Kawa ', 'kawa', 5, '', 'Dom'] }, ['Kawa', 'Dom']],
    [{ tags: [], tag: 'Dom' }, []],
    [{ tag: ' Dom ' }, ['Dom']],
    [{}, []],
    [{ tags: 'Dom' }, []],
    [{ tags: 'Dom', tag: 'Praca' }, ['Praca']],
    [{ tag: 5 }, []],
    [{ tags: ['Zdrowie'] }, ['Zdrowie']], // records keep the older name
    [null, []],
    ['Dom', []],
  ])('%j → %j', (record, names) => {
    expect(readTags(record)).toEqual(names);
  });
});

describe('normalizeTags', () => {
  it('stores tags, never tag, and leaves out an empty list', () => {
    expect(normalizeTags({ id: 1, tag: 'Dom' })).toEqual({ id: 1, tags: ['Dom'] });
    expect(normalizeTags({ id: 1, tags: [] as string[] })).toEqual({ id: 1 });
    expect('tags' in normalizeTags({ id: 1, tags: [] as string[], tag: 'Dom' })).toBe(false);
    expect(normalizeTags({ id: 1, tags: ['A', ' a ', 'B'], tag: 'C', amount: 5 })).toEqual({
      id: 1,
      amount: 5,
      tags: ['A', 'B'],
    });
  });

  it('does not change the given entry', () => {
    const entry = { id: 1, tag: 'Dom' };
    normalizeTags(entry);
    expect(entry).toEqual({ id: 1, tag: 'Dom' });
  });

  it('gives back an entry already in its stored form, and a copy of any other', () => {
    const kept = [{ id: 1 }, { id: 2, tags: ['Dom'] }, { id: 3, tags: ['Dom', 'Praca'], amount: 5 }];
    for (const entry of kept) expect(normalizeTags(entry)).toBe(entry);
    const changed: [object, object][] = [
      [{ id: 1, tags: [] }, { id: 1 }],
      [{ id: 1, tag: undefined }, { id: 1 }],
      [{ id: 1, tags: [' Dom'] }, { id: 1, tags: ['Dom'] }],
      [{ id: 1, tags: ['Dom', 'dom'] }, { id: 1, tags: ['Dom'] }],
      [{ id: 1, tags: ['Dom', 7] }, { id: 1, tags: ['Dom'] }],
      [{ id: 1, tags: 'Dom' }, { id: 1 }],
      [{ id: 1, tags: ['Dom'], tag: 'Dom' }, { id: 1, tags: ['Dom'] }],
    ];
    for (const [entry, stored] of changed) {
      const result = normalizeTags(entry);
      expect(result).not.toBe(entry);
      expect(result).toStrictEqual(stored);
    }
  });
});

describe('tagIcon', () => {
  it.each([
    ['dom', 'house'],
    ['Dom', 'house'],
    ['PODRÓŻE', 'plane'],
    ['zwierzęta', 'paw-print'],
    ['Rachunki', 'receipt'],
    ['Inne', 'ellipsis'],
    ['Kawa', 'hash'],
    ['Zdrowie', 'hash'],
    [' Dom', 'hash'],
    ['', 'hash'],
  ])('%j → %s', (name, icon) => {
    expect(tagIcon(name)).toBe(icon);
  });
});

describe('normalizeSavedTagColors', () => {
  it('keeps valid colours, names the unnamed and drops the rest', () => {
    expect(normalizeSavedTagColors([{ name: '', value: ' #A1B2C3 ' }, { value: '#abc' }, null])).toEqual([
      { name: 'Własny kolor', value: '#a1b2c3' },
    ]);
  });

  it('keeps order and duplicates', () => {
    const list = [
      { name: 'Morze', value: '#0000ff' },
      { name: 7, value: '#0000FF' },
      { value: '#112233' },
    ];
    expect(normalizeSavedTagColors(list)).toEqual([
      { name: 'Morze', value: '#0000ff' },
      { name: '7', value: '#0000ff' },
      { name: 'Własny kolor', value: '#112233' },
    ]);
  });

  it.each([[null], [{}], ['#aabbcc'], [42]])('gives an empty list for %j', (value) => {
    expect(normalizeSavedTagColors(value)).toEqual([]);
  });
});
