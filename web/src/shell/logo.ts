import logoAsset from './logo.png';

/** Address of the built logo picture; the favicon holds the same bytes. */
export const LOGO_URL: string = logoAsset;
