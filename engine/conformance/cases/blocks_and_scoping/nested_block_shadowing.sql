-- An inner declaration hides the outer one; the outer stays reachable through the label.
BEGIN
  <<outer>>
  DECLARE
    x NUMBER := 1;
  BEGIN
    DECLARE
      x NUMBER := 2;
    BEGIN
      DBMS_OUTPUT.PUT_LINE('inner x=' || x);
      DBMS_OUTPUT.PUT_LINE('outer x=' || outer.x);
      outer.x := 10;
      x := 20;
    END;
    DBMS_OUTPUT.PUT_LINE('after x=' || x);
  END outer;
END;
/
