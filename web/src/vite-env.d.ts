/// <reference types="vite/client" />

interface ImportMetaEnv {
  /** The version manifest's address; empty or missing: no update check (build setting). */
  readonly VITE_UPDATE_MANIFEST_URL?: string;
  /** The download page's address (build setting). */
  readonly VITE_UPDATE_PAGE_URL?: string;
}
