// Where the version manifest and the download page live. Both are build settings, empty by
// default: a build without them makes no request at all. The test build's host may put a
// pair into the page instead (from its environment), so the tests need no second build.
import type { UpdateAddresses } from './updateCheck';

declare global {
  interface Window {
    /** Set only by the host of the test build, before the application's code runs. */
    __kestavoTestUpdateAddresses?: Partial<UpdateAddresses>;
  }
}

const NONE: UpdateAddresses = { manifestUrl: '', pageUrl: '' };

function webAddress(text: unknown): string {
  if (typeof text !== 'string' || text === '') return '';
  try {
    const url = new URL(text);
    return url.protocol === 'https:' || url.protocol === 'http:' ? url.href : '';
  } catch {
    return '';
  }
}

/** Both addresses when both are web addresses, else none: a half-configured check stays off. */
export function readUpdateAddresses(candidate: Partial<UpdateAddresses> | undefined): UpdateAddresses {
  const manifestUrl = webAddress(candidate?.manifestUrl);
  const pageUrl = webAddress(candidate?.pageUrl);
  return manifestUrl && pageUrl ? { manifestUrl, pageUrl } : NONE;
}

/** The addresses of this build, or those the test build's host gave the page. */
export function updateAddresses(win: Window | undefined = typeof window === 'undefined' ? undefined : window): UpdateAddresses {
  const injected = win?.__kestavoTestUpdateAddresses;
  if (injected) return readUpdateAddresses(injected);
  return readUpdateAddresses({
    manifestUrl: import.meta.env.VITE_UPDATE_MANIFEST_URL,
    pageUrl: import.meta.env.VITE_UPDATE_PAGE_URL,
  });
}
