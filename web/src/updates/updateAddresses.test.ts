import { afterEach, describe, expect, it } from 'vitest';
import { readUpdateAddresses, updateAddresses } from './updateAddresses';

const NONE = { manifestUrl: '', pageUrl: '' };

describe('update addresses', () => {
  it.each([
    ['both web addresses', { manifestUrl: 'https://example.test/wersja.json', pageUrl: 'http://127.0.0.1:8123/pobierz' }, { manifestUrl: 'https://example.test/wersja.json', pageUrl: 'http://127.0.0.1:8123/pobierz' }],
    ['nothing', undefined, NONE],
    ['empty texts (the default build)', { manifestUrl: '', pageUrl: '' }, NONE],
    ['a manifest without a page', { manifestUrl: 'https://example.test/wersja.json' }, NONE],
    ['a page without a manifest', { manifestUrl: '', pageUrl: 'https://example.test/' }, NONE],
    ['another scheme', { manifestUrl: 'file:///etc/passwd', pageUrl: 'https://example.test/' }, NONE],
    ['a relative address', { manifestUrl: '/wersja.json', pageUrl: 'https://example.test/' }, NONE],
    ['not text', { manifestUrl: 5, pageUrl: 'https://example.test/' }, NONE],
  ])('%s', (_name, candidate, expected) => {
    expect(readUpdateAddresses(candidate as never)).toEqual(expected);
  });

  afterEach(() => {
    delete window.__kestavoTestUpdateAddresses;
  });

  it('this build names none; a pair the test host put into the page takes their place', () => {
    expect(updateAddresses()).toEqual(NONE);
    window.__kestavoTestUpdateAddresses = { manifestUrl: 'http://127.0.0.1:9/w.json', pageUrl: 'http://127.0.0.1:9/p' };
    expect(updateAddresses()).toEqual({ manifestUrl: 'http://127.0.0.1:9/w.json', pageUrl: 'http://127.0.0.1:9/p' });
  });
});
