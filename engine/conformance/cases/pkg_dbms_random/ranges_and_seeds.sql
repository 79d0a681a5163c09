-- Random values are checked for their ranges, alphabets and lengths, and SEED for repeating
-- the same sequence.
DECLARE
  v      NUMBER;
  ok     BOOLEAN := TRUE;
  a      NUMBER;
  b      NUMBER;
  r      BINARY_INTEGER;
  upper_only CONSTANT VARCHAR2(26) := 'ABCDEFGHIJKLMNOPQRSTUVWXYZ';
  FUNCTION only_from(s VARCHAR2, alphabet VARCHAR2) RETURN BOOLEAN IS
  BEGIN
    RETURN TRANSLATE(s, '#' || alphabet, '#') IS NULL;
  END;
BEGIN
  FOR i IN 1 .. 200 LOOP
    v := DBMS_RANDOM.VALUE;
    IF v < 0 OR v >= 1 THEN ok := FALSE; END IF;
    v := DBMS_RANDOM.VALUE(5, 10);
    IF v < 5 OR v >= 10 THEN ok := FALSE; END IF;
    v := DBMS_RANDOM.VALUE(-3, -3);
    IF v <> -3 THEN ok := FALSE; END IF;
  END LOOP;
  IF ok THEN DBMS_OUTPUT.PUT_LINE('values in range'); END IF;
  IF LENGTH(DBMS_RANDOM.STRING('U', 20)) = 20 AND only_from(DBMS_RANDOM.STRING('u', 50), upper_only)
  THEN
    DBMS_OUTPUT.PUT_LINE('U: upper-case letters');
  END IF;
  IF only_from(DBMS_RANDOM.STRING('L', 50), LOWER(upper_only)) THEN
    DBMS_OUTPUT.PUT_LINE('L: lower-case letters');
  END IF;
  IF only_from(DBMS_RANDOM.STRING('X', 50), upper_only || '0123456789') THEN
    DBMS_OUTPUT.PUT_LINE('X: upper-case letters and digits');
  END IF;
  IF only_from(DBMS_RANDOM.STRING('A', 50), upper_only || LOWER(upper_only)) THEN
    DBMS_OUTPUT.PUT_LINE('A: letters');
  END IF;
  IF LENGTH(DBMS_RANDOM.STRING('P', 30)) = 30 THEN
    DBMS_OUTPUT.PUT_LINE('P: printable');
  END IF;
  IF DBMS_RANDOM.STRING('U', 0) IS NULL AND DBMS_RANDOM.STRING('U', NULL) IS NULL THEN
    DBMS_OUTPUT.PUT_LINE('no length, no string');
  END IF;
  DBMS_RANDOM.SEED(42);
  a := DBMS_RANDOM.VALUE;
  DBMS_RANDOM.SEED(42);
  b := DBMS_RANDOM.VALUE;
  IF a = b THEN DBMS_OUTPUT.PUT_LINE('same seed, same value'); END IF;
  DBMS_RANDOM.SEED('some text');
  a := DBMS_RANDOM.RANDOM;
  DBMS_RANDOM.SEED('some text');
  r := DBMS_RANDOM.RANDOM;
  IF a = r THEN DBMS_OUTPUT.PUT_LINE('same text seed, same integer'); END IF;
  IF DBMS_RANDOM.NORMAL IS NOT NULL THEN DBMS_OUTPUT.PUT_LINE('normal'); END IF;
END;
/
