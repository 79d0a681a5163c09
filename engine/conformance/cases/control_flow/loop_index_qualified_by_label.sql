-- An inner loop index hides the outer one; the loop label reaches the outer index.
BEGIN
  <<outer_loop>>
  FOR i IN 1 .. 2 LOOP
    FOR i IN 10 .. 11 LOOP
      DBMS_OUTPUT.PUT_LINE(outer_loop.i || ' ' || i);
    END LOOP;
  END LOOP outer_loop;
END;
/
