-- CHAR(n) is blank-padded; comparison pads only when both sides are CHAR or literals.
DECLARE
  c CHAR(5) := 'ab';
  v VARCHAR2(5) := 'ab';
  one CHAR;
BEGIN
  DBMS_OUTPUT.PUT_LINE('[' || c || '] ' || LENGTH(c));
  IF c = 'ab' THEN
    DBMS_OUTPUT.PUT_LINE('CHAR = literal: padded comparison');
  END IF;
  IF c = v THEN
    DBMS_OUTPUT.PUT_LINE('wrong');
  ELSE
    DBMS_OUTPUT.PUT_LINE('CHAR <> VARCHAR2');
  END IF;
  IF 'a ' = 'a' THEN
    DBMS_OUTPUT.PUT_LINE('literals compare blank-padded');
  END IF;
  v := 'a ';
  IF v > 'a' THEN
    DBMS_OUTPUT.PUT_LINE('VARCHAR2 compares non-padded');
  END IF;
  one := 'x';
  DBMS_OUTPUT.PUT_LINE('[' || one || '] ' || LENGTH(one));
  one := 'xy';
  DBMS_OUTPUT.PUT_LINE('not reached');
END;
/
