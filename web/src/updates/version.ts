/** The version of this build; the sidebar, the settings page and the update check read it. */
export const APP_VERSION = '1.6.7';
