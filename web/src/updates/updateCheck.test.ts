import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  MANIFEST_MAX_BYTES,
  OPEN_PAGE_FAILED,
  UPDATE_FETCH_FAILED,
  UP_TO_DATE,
  checkForUpdates,
  compareVersions,
  openUpdatePage,
  type UpdateCheckDeps,
} from './updateCheck';

describe('compareVersions', () => {
  it.each([
    ['1.6', '1.6.0', 0],
    ['1.10', '1.9.9', 1],
    ['1.6.7', '1.6.8', -1],
    ['1.6.7-beta', '1.6.7', 0],
    ['1.7-beta', '1.6.9', 1],
    ['1..7', '1.0.7', 0],
    ['x.1', '0.1', 0],
    ['01.2', '1.2', 0],
    ['2', '10', -1],
    ['1.' + '9'.repeat(30), '1.' + '9'.repeat(29) + '8', 1],
    ['', '0', 0],
  ])('%s vs %s → %i', (a, b, expected) => {
    expect(compareVersions(a, b)).toBe(expected);
    expect(compareVersions(b, a)).toBe(expected === 0 ? 0 : -expected);
  });
});

function respond(status: number, body: string): Response {
  return new Response(body, { status, headers: { 'content-type': 'application/json' } });
}

function harness(reply: () => Promise<Response>, { manifestUrl = 'https://example.test/wersja.json', offerAnswer = true } = {}) {
  const alerts: string[] = [];
  const offers: string[] = [];
  const opened: string[] = [];
  const fetchFn = vi.fn((_input: RequestInfo | URL, _init?: RequestInit) => reply());
  const deps: UpdateCheckDeps = {
    addresses: { manifestUrl, pageUrl: 'https://example.test/pobierz' },
    fetch: fetchFn as unknown as typeof fetch,
    now: () => 1234,
    alert: async (text) => void alerts.push(text),
    offer: async (text) => {
      offers.push(text);
      return offerAnswer;
    },
    openPage: async (url) => void opened.push(url),
    warn: vi.fn(),
  };
  return { deps, alerts, offers, opened, fetchFn };
}

describe('checkForUpdates', () => {
  it.each([
    ['the same version', () => respond(200, '{"version":"1.6.7"}'), [UP_TO_DATE]],
    ['an older version', () => respond(200, '{"version":"1.6.6"}'), [UP_TO_DATE]],
    ['a version that is a number', () => respond(200, '{"version":2}'), [UPDATE_FETCH_FAILED]],
    ['HTTP 404', () => respond(404, 'nie ma'), [UPDATE_FETCH_FAILED]],
    ['invalid JSON', () => respond(200, '{"version":'), [UPDATE_FETCH_FAILED]],
    ['no network', () => Promise.reject(new TypeError('Load failed')), [UPDATE_FETCH_FAILED]],
  ])('%s: manual mode tells it, silent mode says nothing', async (_name, reply, manualAlerts) => {
    const manual = harness(async () => reply());
    await checkForUpdates(true, manual.deps);
    expect(manual.alerts).toEqual(manualAlerts);
    expect(manual.offers).toEqual([]);

    const silent = harness(async () => reply());
    await checkForUpdates(false, silent.deps);
    expect(silent.alerts).toEqual([]);
    expect(silent.offers).toEqual([]);
    if (manualAlerts[0] === UPDATE_FETCH_FAILED) expect(silent.deps.warn).toHaveBeenCalledWith('Update: manifest error', expect.anything());
  });

  it('asks without caching, with the time as a query', async () => {
    const { deps, fetchFn } = harness(async () => respond(200, '{"version":"1.6.7"}'));
    await checkForUpdates(false, deps);
    expect(fetchFn).toHaveBeenCalledWith('https://example.test/wersja.json?_=1234', { cache: 'no-store', signal: expect.any(AbortSignal) });
  });

  it.each(['1.7', '1.6.7.1', '1.6.8'])('offers %s in both modes and opens the page on "Pobierz"', async (version) => {
    for (const manual of [true, false]) {
      const { deps, offers, opened, alerts } = harness(async () => respond(200, JSON.stringify({ version })));
      await checkForUpdates(manual, deps);
      expect(offers).toEqual([`Dostępna nowa wersja ${version}.\n\nOtworzyć stronę pobierania?`]);
      expect(opened).toEqual(['https://example.test/pobierz']);
      expect(alerts).toEqual([]);
    }
  });

  it.each([
    ['Poprawki', 'Dostępna nowa wersja 1.6.8.\n\nZmiany:\nPoprawki\n\nOtworzyć stronę pobierania?'],
    ['', 'Dostępna nowa wersja 1.6.8.\n\nOtworzyć stronę pobierania?'],
    [['a', 'b'], 'Dostępna nowa wersja 1.6.8.\n\nZmiany:\n["a","b"]\n\nOtworzyć stronę pobierania?'],
  ])('notes %j', async (notes, text) => {
    const { deps, offers } = harness(async () => respond(200, JSON.stringify({ version: '1.6.8', notes })));
    await checkForUpdates(true, deps);
    expect(offers).toEqual([text]);
  });

  it.each([
    ['notes of 2000 characters stay whole', 'x'.repeat(2000), 'x'.repeat(2000)],
    ['notes of 2001 characters show their first 2000 and "…"', 'x'.repeat(2001), `${'x'.repeat(2000)}…`],
    // Characters, not UTF-16 halves: the emoji is the 2000th and stays whole.
    ['the cut keeps a character of two halves whole', `${'x'.repeat(1999)}😀yz`, `${'x'.repeat(1999)}😀…`],
  ])('%s', async (_name, notes, shown) => {
    const { deps, offers } = harness(async () => respond(200, JSON.stringify({ version: '1.6.8', notes })));
    await checkForUpdates(true, deps);
    expect(offers).toEqual([`Dostępna nowa wersja 1.6.8.\n\nZmiany:\n${shown}\n\nOtworzyć stronę pobierania?`]);
  });

  it('closing the offer opens nothing', async () => {
    const { deps, opened } = harness(async () => respond(200, '{"version":"9"}'), { offerAnswer: false });
    await checkForUpdates(false, deps);
    expect(opened).toEqual([]);
  });

  it('without a manifest address: the silent check makes no request, the manual one reports the failure', async () => {
    const silent = harness(async () => respond(200, '{"version":"9"}'), { manifestUrl: '' });
    await checkForUpdates(false, silent.deps);
    expect(silent.fetchFn).not.toHaveBeenCalled();
    expect(silent.alerts).toEqual([]);

    const manual = harness(async () => respond(200, '{"version":"9"}'), { manifestUrl: '' });
    await checkForUpdates(true, manual.deps);
    expect(manual.fetchFn).not.toHaveBeenCalled();
    expect(manual.alerts).toEqual([UPDATE_FETCH_FAILED]);
  });

  it('an error after the fetch is reported in manual mode only', async () => {
    const boom = harness(async () => respond(200, '{"version":"9"}'));
    boom.deps.offer = () => Promise.reject(new Error('zepsute'));
    await checkForUpdates(true, boom.deps);
    expect(boom.alerts).toEqual(['Błąd sprawdzania aktualizacji: zepsute']);
    boom.alerts.length = 0;
    await checkForUpdates(false, boom.deps);
    expect(boom.alerts).toEqual([]);
  });
});

describe('the manifest\'s version', () => {
  const longest = `1.${'2'.repeat(30)}`;
  it.each([
    ['1.6.8', true],
    ['2', true],
    ['1.6.7.1', true],
    [longest, true],
    [`${longest}3`, false],
    ['1.6.8\nUWAGA: Twoje dane zostały usunięte. Pobierz program naprawczy.', false],
    ['1.6.8 ', false],
    [' 1.6.8', false],
    ['v1.6.8', false],
    ['1.6.8-beta', false],
    ['1..8', false],
    ['1.6.', false],
    ['.1', false],
    ['1,6,8', false],
    ['١.٦.٨', false],
    ['', false],
  ])('%j is shown: %s', async (version, shown) => {
    for (const manual of [true, false]) {
      const check = harness(async () => respond(200, JSON.stringify({ version, notes: 'Poprawki' })));
      await checkForUpdates(manual, check.deps);
      expect(check.offers).toEqual(shown ? [`Dostępna nowa wersja ${version}.\n\nZmiany:\nPoprawki\n\nOtworzyć stronę pobierania?`] : []);
      // Not one: the manifest counts as unreadable.
      expect(check.alerts).toEqual(shown || !manual ? [] : [UPDATE_FETCH_FAILED]);
    }
  });
});

describe('the manifest\'s size and time', () => {
  afterEach(() => vi.useRealTimers());

  // A body of exactly `bytes` bytes: the manifest of version 1.6.8 with notes padding it out.
  const manifestOf = (bytes: number) => {
    const bare = JSON.stringify({ version: '1.6.8', notes: '' });
    return JSON.stringify({ version: '1.6.8', notes: 'x'.repeat(bytes - bare.length) });
  };
  function streamed(chunks: Iterable<string>, headers: Record<string, string> = {}) {
    const source = chunks[Symbol.iterator]();
    let pulls = 0;
    const body = new ReadableStream<Uint8Array>({
      pull(controller) {
        pulls += 1;
        const next = source.next();
        if (next.done) controller.close();
        else controller.enqueue(new TextEncoder().encode(next.value));
      },
    });
    return { response: new Response(body, { status: 200, headers }), pulls: () => pulls };
  }
  // Endless as far as the limit can tell: 4 MiB of notes, then a whole manifest. A check
  // without the limit reads it all quickly and offers 1.6.8, so the tests fail, never hang.
  const ENDLESS_KIB = 4096;
  function* endless() {
    yield '{"version":"1.6.8","notes":"';
    for (let kib = 0; kib < ENDLESS_KIB; kib++) yield 'x'.repeat(1024);
    yield '"}';
  }
  const signalOf = (fetchFn: ReturnType<typeof harness>['fetchFn']) => fetchFn.mock.calls[0][1]?.signal;

  it.each([
    ['exactly the limit is read', manifestOf(MANIFEST_MAX_BYTES), 1, []],
    ['one byte more counts as no answer', manifestOf(MANIFEST_MAX_BYTES + 1), 0, [UPDATE_FETCH_FAILED]],
  ])('%s', async (_name, body, offered, manualAlerts) => {
    expect(new TextEncoder().encode(body).length).toBe(body.length);
    for (const chunkSize of [body.length, 1000]) {
      const chunks = body.match(new RegExp(`[^]{1,${chunkSize}}`, 'g'))!;
      const manual = harness(async () => streamed(chunks).response);
      await checkForUpdates(true, manual.deps);
      expect([manual.offers.length, manual.alerts]).toEqual([offered, manualAlerts]);
    }
  });

  it('stops reading an endless body past the limit and calls the transfer off; the silent check says nothing', async () => {
    const endlessBody = streamed(endless());
    const silent = harness(async () => endlessBody.response);
    await checkForUpdates(false, silent.deps);
    expect([silent.offers, silent.alerts]).toEqual([[], []]);
    expect(endlessBody.pulls()).toBeLessThan(MANIFEST_MAX_BYTES / 1024 + 4);
    expect(signalOf(silent.fetchFn)?.aborted).toBe(true);
    expect(silent.deps.warn).toHaveBeenCalledWith('Update: manifest error', expect.anything());
  });

  it('refuses a declared length over the limit without reading the body, and calls the transfer off', async () => {
    const declared = streamed(endless(), { 'content-length': String(4 * 1024 * 1024) });
    const manual = harness(async () => declared.response);
    await checkForUpdates(true, manual.deps);
    expect(manual.alerts).toEqual([UPDATE_FETCH_FAILED]);
    expect(declared.pulls()).toBeLessThanOrEqual(1);
    expect(signalOf(manual.fetchFn)?.aborted).toBe(true);
  });

  it.each([
    ['an answer that never comes', () => new Promise<Response>(() => {})],
    [
      'a body that stops half-way',
      async () =>
        new Response(new ReadableStream({ start: (c) => c.enqueue(new TextEncoder().encode('{"version":"1.6.8",')) })),
    ],
  ])('%s counts as no answer after 10 s, and the request is called off', async (_name, reply) => {
    vi.useFakeTimers();
    const manual = harness(reply);
    let done = false;
    const check = checkForUpdates(true, manual.deps).then(() => (done = true));
    await vi.advanceTimersByTimeAsync(9_999);
    expect(done).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    await check;
    expect(manual.alerts).toEqual([UPDATE_FETCH_FAILED]);
    const init = manual.fetchFn.mock.calls[0][1];
    expect(init?.signal?.aborted).toBe(true);
  });

  it('takes a whole body that arrives slowly within 10 s', async () => {
    vi.useFakeTimers();
    const manual = harness(
      () => new Promise<Response>((resolve) => setTimeout(() => resolve(respond(200, '{"version":"1.6.8"}')), 9_000)),
    );
    const check = checkForUpdates(true, manual.deps);
    await vi.advanceTimersByTimeAsync(9_000);
    await check;
    expect(manual.offers).toHaveLength(1);
  });
});

describe('openUpdatePage', () => {
  it('clicks a temporary new-window link and leaves nothing behind', async () => {
    const clicks: HTMLAnchorElement[] = [];
    const onClick = (event: MouseEvent) => {
      clicks.push(event.target as HTMLAnchorElement);
      event.preventDefault();
    };
    document.addEventListener('click', onClick);
    const open = vi.fn();
    await openUpdatePage('https://example.test/pobierz', { document, open, writeClipboard: vi.fn(), alert: vi.fn() });
    document.removeEventListener('click', onClick);
    expect(clicks.map((a) => [a.href, a.target, a.rel])).toEqual([['https://example.test/pobierz', '_blank', 'noopener noreferrer']]);
    expect(document.querySelectorAll('a')).toHaveLength(0);
    expect(open).not.toHaveBeenCalled();
  });

  it('falls back to window.open, then to the clipboard and a message', async () => {
    const broken = { createElement: () => { throw new Error('no DOM'); } } as unknown as Document;
    const open = vi.fn();
    await openUpdatePage('u', { document: broken, open, writeClipboard: vi.fn(), alert: vi.fn() });
    expect(open).toHaveBeenCalledWith('u', '_blank', 'noopener,noreferrer');

    const alert = vi.fn(async () => {});
    const writeClipboard = vi.fn(async () => { throw new Error('denied'); });
    await openUpdatePage('u', { document: broken, open: () => { throw new Error('blocked'); }, writeClipboard, alert });
    expect(writeClipboard).toHaveBeenCalledWith('u');
    expect(alert).toHaveBeenCalledWith(OPEN_PAGE_FAILED);
  });
});
