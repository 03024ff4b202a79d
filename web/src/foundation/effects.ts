/** What an effect step returns: nothing, or the function that undoes it. */
export type Cleanup = void | (() => void);
