import { APP_VERSION } from './version';

export interface VersionManifest {
  version: string;
  notes?: unknown;
}

/** Where the manifest and the download page live; empty when the build names none. */
export interface UpdateAddresses {
  manifestUrl: string;
  pageUrl: string;
}

export interface UpdateCheckDeps {
  addresses: UpdateAddresses;
  fetch: typeof fetch;
  now: () => number;
  alert: (text: string) => Promise<void> | undefined;
  /** Resolves true on "Pobierz", false when the offer is closed without it. */
  offer: (text: string, buttonLabel: string) => Promise<boolean> | undefined;
  openPage: (url: string) => Promise<void>;
  warn: (...args: unknown[]) => void;
}

export const UPDATE_FETCH_FAILED = 'Nie udało się pobrać informacji o dostępnej aktualizacji.';
export const UP_TO_DATE = 'Aktualnie posiadasz najnowszą wersję.';
export const OPEN_PAGE_FAILED =
  'Nie udało się automatycznie otworzyć strony. Skopiowałem link do schowka — wklej w przeglądarce.';

// A part's value is its leading digits; comparing them as digit strings keeps any length exact.
function versionPart(text: string | undefined): string {
  const digits = /^\d+/.exec(text ?? '')?.[0] ?? '0';
  return digits.replace(/^0+(?=\d)/, '');
}

/** 1 when a is newer than b, -1 when older, 0 when equal ("1.6" = "1.6.0", "7-beta" reads 7). */
export function compareVersions(a: string, b: string): -1 | 0 | 1 {
  const left = String(a).split('.');
  const right = String(b).split('.');
  for (let i = 0; i < Math.max(left.length, right.length); i++) {
    const x = versionPart(left[i]);
    const y = versionPart(right[i]);
    if (x === y) continue;
    if (x.length !== y.length) return x.length > y.length ? 1 : -1;
    return x > y ? 1 : -1;
  }
  return 0;
}

// The check runs at every start: a huge or endless answer must not hold up the page, so the
// body is read up to a size and within a time, and the offer shows the start of the notes.
export const MANIFEST_MAX_BYTES = 64 * 1024;
export const MANIFEST_TIME_LIMIT_MS = 10_000;
export const NOTES_MAX_CHARS = 2000;
// The dialog shows the version as it came: only a text that looks like one is taken, never a
// long text or one with line breaks that could pass for the application's own words.
export const VERSION_MAX_CHARS = 32;

/** Digits separated by single dots ("1.6.8"), at most `VERSION_MAX_CHARS` characters. */
export function looksLikeVersion(text: string): boolean {
  return text.length <= VERSION_MAX_CHARS && /^\d+(?:\.\d+)*$/.test(text);
}

/** The body as text; fails as soon as it grows past the limit. */
async function limitedBodyText(response: Response, maxBytes: number): Promise<string> {
  const declared = Number(response.headers.get('content-length') ?? Number.NaN);
  if (declared > maxBytes) throw new Error(`Manifest ponad ${maxBytes} B`);
  const reader = response.body?.getReader();
  if (!reader) return '';
  const chunks: Uint8Array[] = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.byteLength;
    if (size > maxBytes) {
      reader.cancel().catch(() => {});
      throw new Error(`Manifest ponad ${maxBytes} B`);
    }
    chunks.push(value);
  }
  const bytes = new Uint8Array(size);
  let at = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, at);
    at += chunk.byteLength;
  }
  return new TextDecoder().decode(bytes);
}

async function requestManifest(
  deps: Pick<UpdateCheckDeps, 'addresses' | 'fetch' | 'now'>,
  signal: AbortSignal,
): Promise<VersionManifest> {
  const response = await deps.fetch(`${deps.addresses.manifestUrl}?_=${deps.now()}`, { cache: 'no-store', signal });
  if (!response.ok) throw new Error(`HTTP ${response.status}`);
  const body: unknown = JSON.parse(await limitedBodyText(response, MANIFEST_MAX_BYTES));
  if (typeof body !== 'object' || body === null || typeof (body as VersionManifest).version !== 'string') {
    throw new Error('Manifest bez wersji');
  }
  if (!looksLikeVersion((body as VersionManifest).version)) throw new Error('Manifest z nieczytelną wersją');
  return body as VersionManifest;
}

/**
 * The manifest, or null after any failure (with a console warning): a body over
 * `MANIFEST_MAX_BYTES`, one not complete within `MANIFEST_TIME_LIMIT_MS`, or a version that
 * does not look like one fails too. A failure calls the transfer off: the engine would
 * otherwise go on downloading the rest of a huge body.
 */
export async function fetchUpdateManifest(deps: Pick<UpdateCheckDeps, 'addresses' | 'fetch' | 'now' | 'warn'>): Promise<VersionManifest | null> {
  const controller = new AbortController();
  let timer: ReturnType<typeof setTimeout> | undefined;
  try {
    if (!deps.addresses.manifestUrl) throw new Error('no manifest address in this build');
    const timeUp = new Promise<never>((_, reject) => {
      timer = setTimeout(() => {
        reject(new Error(`Manifest nie nadszedł w ${MANIFEST_TIME_LIMIT_MS} ms`));
        controller.abort();
      }, MANIFEST_TIME_LIMIT_MS);
    });
    return await Promise.race([requestManifest(deps, controller.signal), timeUp]);
  } catch (error) {
    controller.abort();
    deps.warn('Update: manifest error', error);
    return null;
  } finally {
    clearTimeout(timer);
  }
}

function notesText(notes: unknown): string {
  if (notes === undefined || notes === null) return '';
  const text = typeof notes === 'string' ? notes : JSON.stringify(notes) ?? String(notes);
  // Cut between characters, never inside a surrogate pair.
  const chars = Array.from(text);
  return chars.length > NOTES_MAX_CHARS ? `${chars.slice(0, NOTES_MAX_CHARS).join('')}…` : text;
}

/** The offer's text: the new version, its notes when there are any, and the question. */
export function updateOfferText(manifest: VersionManifest): string {
  const lines = [`Dostępna nowa wersja ${manifest.version}.`];
  const notes = notesText(manifest.notes);
  if (notes !== '') lines.push('', 'Zmiany:', notes);
  lines.push('', 'Otworzyć stronę pobierania?');
  return lines.join('\n');
}

/** Compares the manifest with this build; manual checks also report "up to date" and failures. */
export async function checkForUpdates(manual: boolean, deps: UpdateCheckDeps): Promise<void> {
  // A build without a manifest address makes no request; only a manual check says so.
  if (!manual && !deps.addresses.manifestUrl) return;
  try {
    const manifest = await fetchUpdateManifest(deps);
    if (!manifest) {
      if (manual) await deps.alert(UPDATE_FETCH_FAILED);
      return;
    }
    if (compareVersions(manifest.version, APP_VERSION) === 1) {
      const accepted = await deps.offer(updateOfferText(manifest), 'Pobierz');
      if (accepted) await deps.openPage(deps.addresses.pageUrl);
    } else if (manual) {
      await deps.alert(UP_TO_DATE);
    }
  } catch (error) {
    if (!manual) return;
    const message = error instanceof Error && error.message ? error.message : String(error);
    await deps.alert(`Błąd sprawdzania aktualizacji: ${message}`);
  }
}

export interface PageOpeners {
  document: Document;
  open: (url: string, target: string, features: string) => unknown;
  writeClipboard: (text: string) => Promise<void>;
  alert: (text: string) => Promise<void> | undefined;
}

/** Hands the download page to the system browser (the link interceptor takes the click), with fallbacks. */
export async function openUpdatePage(url: string, openers: PageOpeners): Promise<void> {
  try {
    const link = openers.document.createElement('a');
    link.href = url;
    link.target = '_blank';
    link.rel = 'noopener noreferrer';
    openers.document.body.appendChild(link);
    link.click();
    link.remove();
    return;
  } catch {
    // try the next way
  }
  try {
    openers.open(url, '_blank', 'noopener,noreferrer');
    return;
  } catch {
    // try the next way
  }
  try {
    await openers.writeClipboard(url);
  } catch {
    // the message below still tells the user what to do
  }
  await openers.alert(OPEN_PAGE_FAILED);
}
