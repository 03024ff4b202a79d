import { describe, expect, it } from 'vitest';
import { readTags } from '../tags/tagModel';
import { cachedTagReader } from './cachedTagReader';

describe('cachedTagReader', () => {
  it('reads every record as readTags does, however records repeat', () => {
    const records: unknown[] = [
      { tags: ['Dom', ' dom ', 'Rachunki'] },
      { tags: ['Dom', ' dom ', 'Rachunki'] },
      { tags: ['Dom', 'Rachunki'] },
      { tags: ['Dom\u0000Rachunki'] },
      { tag: 'Dom' },
      { tags: 'Dom', tag: 'Kino' },
      { tags: [1, 'Dom'] },
      { tags: ['1', 'Dom'] },
      { tags: [] },
      {},
      null,
      'Dom',
      { tags: ['ŻYWNOŚĆ', 'żywność'] },
    ];
    const read = cachedTagReader();
    for (const pass of [1, 2]) {
      expect(records.map((r) => read(r)), `pass ${pass}`).toEqual(records.map((r) => readTags(r)));
    }
  });
});
